// The engine's answer to "protover 2", line for line, as the in-process
// xboard tests and the tests of the running engine expect it.
#pragma once

#include <string>

#include "engine/identity.h"

inline const std::string XboardFeatureReply = std::string("feature myname=\"Orvast ") +
                                              ENGINE_VERSION + "\"\n" +
                                              "feature reuse=1\n"
                                              "feature setboard=1\n"
                                              "feature memory=1\n"
                                              "feature smp=1\n"
                                              "feature usermove=1\n"
                                              "feature san=0\n"
                                              "feature time=1\n"
                                              "feature debug=1\n"
                                              "feature done=1\n";
