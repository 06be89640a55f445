# The WebAssembly engines (build/web/engine/): see the rules below.
.PHONY: web-engine test-web-engine
web-engine:
	@echo "web-engine: not built yet" >&2; exit 1
test-web-engine: web-engine
