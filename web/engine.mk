# The WebAssembly engines (build/web/engine/) and the npm package
# (build/web/orvast-VERSION.tgz), from the UCI engine's sources with the
# browser's platform files (platform/*_web.cpp), built by emscripten's em++:
# - orvast.js + orvast.wasm: one thread, no special headers. Its one thread
#   also receives the page's messages, so the reads of its input sleep
#   through Asyncify (the functions on the way from main() to the input's
#   wait are instrumented: ASYNCIFY_IMPORTS) and a search's look at its input
#   gives the browser a turn every few milliseconds. Each turn puts the whole
#   stack of the search aside, a few hundred bytes a ply: ASYNCIFY_STACK_SIZE
#   holds the deepest search with room to spare (4 KB, the default, held
#   some 20 plies).
# - orvast-mt.js + orvast-mt.wasm + orvast-mt.worker.js: WebAssembly threads
#   over shared memory (a cross-origin isolated page), main() on a thread of
#   its own (PROXY_TO_PTHREAD) so that the worker's thread takes the messages
#   in while a search runs; Threads up to the device's cores.
# The two builds compile every file apart: an object compiled for threads
# brings atomic instructions (the atomics feature) into any program it is
# linked into, and the single-threaded build must run where WebAssembly has
# no threads.
.PHONY: web-engine web-engine-files web-npm test-web-engine

# The optimiser of the JavaScript (tools/acorn-optimizer.js) needs Debian's
# node-acorn, which a Node from outside Debian does not look for.
EMXX ?= NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH)) em++
WEB_DIR := build/web
# Objects and the package's folder lie beside build/web, which is served.
WEB_OBJ := $(WEB_DIR)-obj
WEB_ENGINE := $(WEB_DIR)/engine
WEB_COMMON_SOURCES := $(wildcard board/*.cpp eval/*.cpp game/*.cpp book/*.cpp search/*.cpp \
                        engine/*.cpp uci/*.cpp) \
                      platform/input.cpp platform/clock_web.cpp platform/memory_web.cpp \
                      platform/streams_web.cpp platform/threads_web.cpp
WEB_ST_SOURCES := $(WEB_COMMON_SOURCES) platform/input_source_web.cpp
WEB_MT_SOURCES := $(WEB_COMMON_SOURCES) platform/input_source_threads_web.cpp
WEB_CXXFLAGS := -std=c++20 -O3 -Wall -Wextra -Werror -I. -flto
WEB_LDFLAGS := -O3 -flto -sENVIRONMENT=web,worker,node -sALLOW_MEMORY_GROWTH=1 \
               -sMAXIMUM_MEMORY=2GB -sTOTAL_STACK=8MB -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 \
               --pre-js web/engine/glue.js
WEB_ST_LDFLAGS := $(WEB_LDFLAGS) -sASYNCIFY -sASYNCIFY_IMPORTS='["web_input_wait"]' \
                  -sASYNCIFY_STACK_SIZE=262144 -sEXPORTED_FUNCTIONS='["_main","_malloc","_free"]'
WEB_MT_LDFLAGS := $(WEB_LDFLAGS) -pthread -sPROXY_TO_PTHREAD -sDEFAULT_PTHREAD_STACK_SIZE=4MB \
                  -sEXPORTED_FUNCTIONS='["_main","_malloc","_free","_orvast_input_push"]'

$(WEB_OBJ)/st/%.o: %.cpp web/engine.mk
	@mkdir -p $(dir $@)
	$(EMXX) $(WEB_CXXFLAGS) -MMD -MP -c $< -o $@
$(WEB_OBJ)/mt/%.o: %.cpp web/engine.mk
	@mkdir -p $(dir $@)
	$(EMXX) $(WEB_CXXFLAGS) -pthread -MMD -MP -c $< -o $@
-include $(wildcard $(WEB_OBJ)/*/*/*.d)

$(WEB_ENGINE)/orvast.js: $(addprefix $(WEB_OBJ)/st/,$(WEB_ST_SOURCES:.cpp=.o)) web/engine/glue.js web/engine.mk
	@mkdir -p $(dir $@)
	$(EMXX) $(WEB_ST_LDFLAGS) $(filter %.o,$^) -o $@
$(WEB_ENGINE)/orvast-mt.js: $(addprefix $(WEB_OBJ)/mt/,$(WEB_MT_SOURCES:.cpp=.o)) web/engine/glue.js web/engine.mk
	@mkdir -p $(dir $@)
	$(EMXX) $(WEB_MT_LDFLAGS) $(filter %.o,$^) -o $@

# The npm package: the engine files, orvast-uci for Node, the module for
# pages and Node (web/npm/), packed by npm pack. npm's versions have three
# numbers without leading zeros: the engine's version 0171 is 0.171.0.
WEB_VERSION := $(shell sed -n 's/.*ENGINE_VERSION\[\] = "0*\([0-9][0-9]*\)".*/0.\1.0/p' engine/identity.h)
WEB_NPM := $(WEB_DIR)-npm/orvast
WEB_TARBALL := $(WEB_DIR)/orvast-$(WEB_VERSION).tgz
WEB_ENGINE_FILES := $(addprefix $(WEB_ENGINE)/,orvast.js orvast.wasm orvast-mt.js orvast-mt.wasm \
                      orvast-mt.worker.js)
$(WEB_TARBALL): $(WEB_ENGINE)/orvast.js $(WEB_ENGINE)/orvast-mt.js engine/identity.h \
                web/npm/package.json.in web/npm/README.md web/npm/index.mjs web/npm/index.d.ts \
                web/npm/bin/orvast-uci.js
	rm -rf $(WEB_NPM) $(WEB_DIR)/orvast-*.tgz
	mkdir -p $(WEB_NPM)/bin $(WEB_NPM)/engine
	sed 's/@VERSION@/$(WEB_VERSION)/' web/npm/package.json.in > $(WEB_NPM)/package.json
	cp web/npm/README.md web/npm/index.mjs web/npm/index.d.ts $(WEB_NPM)/
	cp web/npm/bin/orvast-uci.js $(WEB_NPM)/bin/
	chmod +x $(WEB_NPM)/bin/orvast-uci.js
	cp $(WEB_ENGINE_FILES) $(WEB_NPM)/engine/
	cd $(WEB_NPM) && npm pack --silent --pack-destination $(abspath $(WEB_DIR)) > /dev/null

web-npm: $(WEB_TARBALL)
# The objects are many and each takes seconds: compiled JOBS at a time, also
# under a make that runs its own steps one by one (make test).
web-engine:
	$(MAKE) -j $(JOBS) web-engine-files
web-engine-files: $(WEB_ENGINE)/orvast.js $(WEB_ENGINE)/orvast-mt.js $(WEB_TARBALL)

# Two builds of one thread that only measure what reading "stop" costs
# (web/test/measure_engines.mjs): without Asyncify (it runs "bench" given on
# its command line alone, reading no input) and with Asyncify but a search
# that never gives the browser a turn.
WEB_MEASURE := $(WEB_DIR)/measure
$(WEB_MEASURE)/orvast-no-asyncify.js: $(addprefix $(WEB_OBJ)/st/,$(WEB_ST_SOURCES:.cpp=.o)) web/engine/glue.js
	@mkdir -p $(dir $@)
	$(EMXX) $(filter-out -sASYNCIFY -sASYNCIFY_IMPORTS=%,$(WEB_ST_LDFLAGS)) $(filter %.o,$^) -o $@
$(WEB_OBJ)/st-noyield/platform/input_source_web.o: platform/input_source_web.cpp
	@mkdir -p $(dir $@)
	$(EMXX) $(WEB_CXXFLAGS) -DORVAST_WEB_YIELD_MS=1e12 -c $< -o $@
$(WEB_MEASURE)/orvast-no-yield.js: $(addprefix $(WEB_OBJ)/st/,$(WEB_COMMON_SOURCES:.cpp=.o)) \
                                   $(WEB_OBJ)/st-noyield/platform/input_source_web.o web/engine/glue.js
	@mkdir -p $(dir $@)
	$(EMXX) $(WEB_ST_LDFLAGS) $(filter %.o,$^) -o $@
.PHONY: web-measure
web-measure: web-engine $(WEB_MEASURE)/orvast-no-asyncify.js $(WEB_MEASURE)/orvast-no-yield.js \
             web/node_modules/.package-lock.json build/x64/Makefile
	cmake --build build/x64 -j $(JOBS) --target orvast-uci
	node web/test/measure_engines.mjs

# The engines in headless Chromium and under Node, and the npm package
# installed into a scratch project; compared with the native UCI engine.
test-web-engine: web-engine web/node_modules/.package-lock.json build/x64/Makefile
	cmake --build build/x64 -j $(JOBS) --target orvast-uci
	node --test web/test/engine.test.mjs web/test/npm.test.mjs
