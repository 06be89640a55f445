# The web page (build/web/index.html and its assets) and its server.
#   make web-page       the page, bundled by esbuild from web/page/
#   make test-web-page  the page's tests in headless Chromium (screenshots in
#                       build/web-test-output/)
#   make serve          build/web on 127.0.0.1:8000, cross-origin isolated
#                       (PORT=N for another port)
.PHONY: web-page test-web-page serve
PORT ?= 8000

web/node_modules/.package-lock.json: web/package-lock.json
	npm ci --prefix web --no-audit --no-fund

web-page: web/node_modules/.package-lock.json
	node web/page/build.mjs build/web

test-web-page: web-page web-engine
	node --test web/test/page_units.test.mjs web/test/page.test.mjs

serve: web
	python3 web/serve.py --dir build/web --port $(PORT)
