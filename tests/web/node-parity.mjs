// The browser build's headless game under node answers the driver exactly as the desktop binary:
// each script in tests/web/scripts is played by both from a fresh data folder with the same seed
// and clock, and every answer line must be byte for byte the same.
//   node tests/web/node-parity.mjs NATIVE_BINARY NODE_GAME CONTENT_DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [native, nodeGame, content] = process.argv.slice(2);
const scripts = path.join(path.dirname(new URL(import.meta.url).pathname), 'scripts');
let failed = 0;

function play(binary, script) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'vestara-parity-'));
  try {
    const run = spawnSync(binary, ['--headless', '--drive', '--data-dir', data, '--content', content, '--seed', '5',
      '--time', '1700000000', '--tz-offset', '0', '--server', 'http://127.0.0.1:1', '--log-level', 'error'],
      { input: fs.readFileSync(script), encoding: 'utf8', timeout: 300000, maxBuffer: 64 << 20 });
    return { status: run.status, lines: run.stdout.split('\n'), err: run.stderr };
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
}

for (const name of fs.readdirSync(scripts).filter((f) => f.endsWith('.drive')).sort()) {
  const file = path.join(scripts, name);
  const commands = fs.readFileSync(file, 'utf8').split('\n');
  const started = Date.now();
  const a = play(native, file);
  const nativeMs = Date.now() - started;
  const b = play(nodeGame, file);
  const nodeMs = Date.now() - started - nativeMs;
  let diff = -1;
  for (let i = 0; i < Math.max(a.lines.length, b.lines.length); i++) if (a.lines[i] !== b.lines[i]) { diff = i; break; }
  if (a.status !== 0 || b.status !== 0 || diff >= 0) {
    failed++;
    console.log(`FAIL ${name}: status ${a.status} / ${b.status}`);
    if (diff >= 0) console.log(`  answer ${diff + 1} to '${commands[diff]}' differs:\n  native: ${a.lines[diff]}\n  node:   ${b.lines[diff]}`);
    if (b.err) console.log(`  node's log ends: ${b.err.slice(-800)}`);
  } else {
    console.log(`ok   ${name}: ${a.lines.length - 1} answers identical (native ${nativeMs} ms, node ${nodeMs} ms)`);
  }
}
process.exit(failed ? 1 : 0);
