// What every browser test needs: Debian's Chromium started headless through
// puppeteer-core, in a fresh profile under a temporary folder that close()
// removes, and web/serve.py serving a folder on a free port of 127.0.0.1.
//
//   const browser = await launchBrowser();
//   const server = await serveFolder('build/web');          // isolated
//   const page = await browser.newPage();
//   const errors = pageErrors(page);                         // console errors, exceptions
//   await page.goto(server.url + 'index.html');
//   ...
//   await browser.close(); await server.close();
//
// CHROMIUM names another browser binary; the default is `which chromium`.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
}

// A headless Chromium of its own profile. The returned browser's close()
// also removes the profile.
export async function launchBrowser(extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'orvast-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    ...extraArgs,
  ];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: chromiumPath(),
      headless: true,
      args,
      // The profile is ours (--user-data-dir): puppeteer makes none of its own.
      userDataDir: profile,
      protocolTimeout: 300_000,
    });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// web/serve.py serving `folder` (relative to the repository or absolute) on
// a free port: { url: 'http://127.0.0.1:PORT/', close() }. `isolation`
// false leaves out the cross-origin isolation headers.
export async function serveFolder(folder, { isolation = true } = {}) {
  const args = [path.join(repoRoot, 'web/serve.py'), '--port', '0', '--quiet',
    '--dir', path.resolve(repoRoot, folder)];
  if (!isolation) args.push('--no-isolation');
  const server = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (found) resolve(found[1]);
    });
    server.on('exit', (code) => reject(new Error(`web/serve.py ended (${code}) before serving`)));
  });
  return {
    url,
    close: () => new Promise((resolve) => {
      if (server.exitCode !== null) return resolve();
      server.on('exit', () => resolve());
      server.kill();
    }),
  };
}

// Every console error and uncaught exception of `page` (and of its
// workers), as text, in the order they came.
export function pageErrors(page) {
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') {
      errors.push(`console: ${message.text()} (${message.location()?.url ?? 'no address'})`);
    }
  });
  page.on('pageerror', (error) => errors.push(`exception: ${error.message}`));
  page.on('workercreated', (worker) => {
    worker.on('console', (message) => {
      if (message.type() === 'error') errors.push(`worker console: ${message.text()}`);
    });
  });
  return errors;
}
