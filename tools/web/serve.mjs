// Serves the browser build on 127.0.0.1 with the development backend behind the same origin:
// the page's files from --page, and everything under /backend/ passed to a vestara-server this
// script starts on a free port (so the page needs no cross-origin requests). Prints the URL to
// open, which points the game at the backend; Ctrl-C (or the end of this process) stops both.
//   node tools/web/serve.mjs --page DIR [--port N] [--backend BIN --server-root DIR] [--port-file F]
// Port 0 picks a free one; --port-file writes the chosen port there (for tests).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const page = path.resolve(opt('--page', '.'));
const port = Number(opt('--port', '8088'));
const backendBin = opt('--backend', '');
const serverRoot = opt('--server-root', '');
const portFile = opt('--port-file', '');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
};

let backendPort = 0;
let backend = null;

async function startBackend() {
  if (!backendBin) return;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vestara-serve-'));
  const file = path.join(dir, 'port');
  backend = spawn(backendBin, ['--root', serverRoot, '--port', '0', '--port-file', file], { stdio: ['ignore', 'ignore', 'inherit'] });
  backend.on('exit', (code) => { if (!stopping) { console.error(`serve: the backend ended (${code})`); process.exit(1); } });
  for (let i = 0; i < 100 && !backendPort; i++) {
    await new Promise((r) => setTimeout(r, 100));
    try { backendPort = Number(fs.readFileSync(file, 'utf8').trim()) || 0; } catch {}
  }
  fs.rmSync(dir, { recursive: true, force: true });
  if (!backendPort) throw new Error('the backend did not start');
}

function proxy(req, res) {
  const upstream = http.request({ host: '127.0.0.1', port: backendPort, method: req.method,
    path: req.url.slice('/backend'.length), headers: { ...req.headers, host: `127.0.0.1:${backendPort}` } }, (up) => {
    res.writeHead(up.statusCode, up.headers);
    up.pipe(res);
  });
  upstream.on('error', () => { res.writeHead(502); res.end(); });
  req.pipe(upstream);
}

function serveFile(req, res) {
  const url = new URL(req.url, 'http://x');
  let rel = decodeURIComponent(url.pathname);
  if (rel === '/') rel = '/index.html';
  const file = path.join(page, path.normalize(rel));
  if (!file.startsWith(page + path.sep)) { res.writeHead(403); res.end(); return; }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) { res.writeHead(404); res.end('not found'); return; }
    res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream',
      'content-length': st.size, 'cache-control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
}

let stopping = false;
function stop() {
  stopping = true;
  if (backend) backend.kill('SIGTERM');
  process.exit(0);
}
process.on('SIGINT', stop);
process.on('SIGTERM', stop);

await startBackend();
const server = http.createServer((req, res) => {
  if (backendPort && req.url.startsWith('/backend/')) proxy(req, res); else serveFile(req, res);
});
server.listen(port, '127.0.0.1', () => {
  const chosen = server.address().port;
  if (portFile) fs.writeFileSync(portFile, String(chosen));
  const base = `http://127.0.0.1:${chosen}/`;
  console.log(backendPort ? `Vestara in a browser: ${base}?server=${base}backend/  (Ctrl-C stops it)`
                          : `Vestara in a browser: ${base}  (Ctrl-C stops it)`);
});
