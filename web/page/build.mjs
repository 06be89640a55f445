// Builds the page into a folder (default build/web): app.js and style.css
// bundled and minified by esbuild from this folder's sources and the npm
// libraries, index.html and the offline worker sw.js beside them, the
// board's SVG sprites under assets/, and the libraries' licences under
// licenses/. Nothing is fetched from elsewhere when the page runs.
//
//     node web/page/build.mjs [OUT]
import { copyFileSync, mkdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";

const here = dirname(fileURLToPath(import.meta.url));
const modules = resolve(here, "../node_modules");
const out = resolve(process.argv[2] ?? "build/web");

function copy(from, to) {
  mkdirSync(dirname(join(out, to)), { recursive: true });
  copyFileSync(from, join(out, to));
}

await esbuild.build({
  entryPoints: { app: join(here, "main.js"), style: join(here, "style.css") },
  outdir: out,
  bundle: true,
  minify: true,
  format: "esm",
  target: ["chrome100", "firefox100", "safari15"],
  legalComments: "none",
  logLevel: "warning",
  absWorkingDir: resolve(here, ".."),
});

copy(join(here, "index.html"), "index.html");
copy(join(here, "sw.js"), "sw.js");
const board = join(modules, "cm-chessboard");
copy(join(board, "assets/pieces/standard.svg"), "assets/pieces/standard.svg");
copy(join(board, "assets/extensions/markers/markers.svg"), "assets/extensions/markers/markers.svg");
copy(join(board, "LICENSE"), "licenses/cm-chessboard.txt");
copy(join(modules, "chess.js/LICENSE"), "licenses/chess.js.txt");
