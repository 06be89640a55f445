#!/usr/bin/env node
// orvast-uci: the engine speaking UCI on standard input and output (the
// single-threaded build; its runtime's glue reads standard input on Node's
// main thread and ends the program at "quit" or the end of input).
// "orvast-uci bench [depth]" runs the bench and ends.
'use strict';
require('../engine/orvast.js');
