# The web page (build/web/index.html and its assets) and its server.
.PHONY: web-page test-web-page serve
web-page:
	@echo "web-page: not built yet" >&2; exit 1
test-web-page: web-page
serve: web
