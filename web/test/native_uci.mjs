// The native UCI engine (build/x64/orvast-uci, or ORVAST_UCI) driven the way
// the tests drive a worker: a line at a time, waiting for a line that
// matches, so that both engines read their commands at the same points.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { repoRoot } from './browser.mjs';

export const nativeUci = process.env.ORVAST_UCI ?? path.join(repoRoot, 'build/x64/orvast-uci');

export function startNative(args = [], options = {}) {
  const child = spawn(nativeUci, args, { stdio: ['pipe', 'pipe', 'inherit'], ...options });
  const lines = [];
  let partial = '';
  let waiter = null;
  let exited = false;
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => {
    partial += chunk;
    const parts = partial.split('\n');
    partial = parts.pop();
    lines.push(...parts);
    waiter?.();
  });
  child.on('exit', () => {
    exited = true;
    waiter?.();
  });
  let read = 0;
  return {
    send: (line) => child.stdin.write(line + '\n'),
    // The lines from the last one handed over up to the first that matches
    // `pattern` (a RegExp source).
    waitFor: (pattern, timeoutMs = 120_000) => new Promise((resolve, reject) => {
      const re = new RegExp(pattern);
      const timer = setTimeout(() => reject(new Error(`native: no line /${pattern}/`)), timeoutMs);
      waiter = () => {
        for (let i = read; i < lines.length; ++i) {
          if (!re.test(lines[i])) continue;
          const got = lines.slice(read, i + 1);
          read = i + 1;
          waiter = null;
          clearTimeout(timer);
          return resolve(got);
        }
        if (exited) {
          clearTimeout(timer);
          reject(new Error(`native: ended before /${pattern}/`));
        }
      };
      waiter();
    }),
    close: () => new Promise((resolve) => {
      if (exited) return resolve();
      child.on('exit', () => resolve());
      child.stdin.end();
    }),
  };
}
