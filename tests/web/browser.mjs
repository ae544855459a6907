// The page in headless Chromium, driven through the DevTools protocol on a pipe (no packages):
// it loads the page served with the development backend, fails on any console error or
// uncaught exception, accepts the consent form with a real mouse click, plays a match to its
// result and the claim through the page's driver, compares screenshots with the web goldens
// within a tolerance, then reloads and checks that the preferences and the payment were kept;
// then in real time a touch, the sound, Escape and the browser's back; last, a page without WebGL.
//   node tests/web/browser.mjs PAGE_DIR BACKEND SERVER_ROOT [--update-goldens]
// Prints the page-ready times and the heap; exits 1 on any failure.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { comparePictures, decodePng } from './png.mjs';

const [pageDir, backend, serverRoot] = process.argv.slice(2);
const update = process.argv.includes('--update-goldens');
const here = path.dirname(new URL(import.meta.url).pathname);
const goldens = path.join(here, 'golden');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vestara-browser-'));
const kWidth = 450, kHeight = 800;
const failures = [];
const fail = (what) => { failures.push(what); console.log(`FAIL ${what}`); };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- The page's server (with the backend behind it).
const portFile = path.join(work, 'port');
const server = spawn('node', [path.join(here, '../../tools/web/serve.mjs'), '--page', pageDir, '--port', '0',
  '--port-file', portFile, '--backend', backend, '--server-root', serverRoot], { stdio: ['ignore', 'ignore', 'inherit'] });
let port = 0;
for (let i = 0; i < 100 && !port; i++) {
  await sleep(100);
  try { port = Number(fs.readFileSync(portFile, 'utf8')); } catch {}
}
if (!port) { console.log('FAIL the page server did not start'); process.exit(1); }
const base = `http://127.0.0.1:${port}/`;

// ---- Chromium with its DevTools protocol on fds 3 (in) and 4 (out), NUL-separated JSON.
const chrome = spawn('chromium', ['--headless=new', '--no-sandbox', '--remote-debugging-pipe', '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', `--window-size=${kWidth},${kHeight}`,
  `--user-data-dir=${path.join(work, 'profile')}`, '--no-first-run', '--no-default-browser-check', '--disable-extensions',
  'about:blank'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
chrome.stderr.on('data', () => {});
let nextId = 1, pending = new Map(), listeners = [], buffered = '';
chrome.stdio[4].on('data', (chunk) => {
  buffered += chunk.toString('utf8');
  let end;
  while ((end = buffered.indexOf('\0')) >= 0) {
    const message = JSON.parse(buffered.slice(0, end));
    buffered = buffered.slice(end + 1);
    if (message.id && pending.has(message.id)) {
      const { resolve, reject } = pending.get(message.id);
      pending.delete(message.id);
      message.error ? reject(new Error(JSON.stringify(message.error))) : resolve(message.result);
    } else if (message.method) listeners.forEach((l) => l(message));
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  chrome.stdio[3].write(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }) + '\0');
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

let session;
const page = (method, params) => send(method, params, session);
async function evaluate(expression) {
  const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails).slice(0, 400)}`);
  return r.result.value;
}
async function waitFor(expression, ms) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(25)) if (await evaluate(expression)) return true;
  return false;
}
async function ask(line) {
  return JSON.parse(await evaluate(`JSON.stringify(vestaraDrive(${JSON.stringify(line)}))`));
}
async function drive(line) {
  const answer = await ask(line);
  if (!answer.ok) fail(`'${line}': ${JSON.stringify(answer)}`);
  return answer;
}
const consentShown = async () => (await ask('find **/consentAccept')).paths?.length > 0;
async function screenshot(name) {
  const file = `/tmp/${name}.png`;
  await drive(`screenshot ${file}`);
  const png = Buffer.from(await evaluate(`(() => { const b = FS.readFile('${file}'); let s = '';
    for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192)); return btoa(s); })()`), 'base64');
  fs.writeFileSync(path.join(work, `${name}.png`), png);
  const golden = path.join(goldens, `${name}.png`);
  if (update || !fs.existsSync(golden)) {
    fs.mkdirSync(goldens, { recursive: true });
    fs.writeFileSync(golden, png);
    console.log(`     wrote the golden ${name}.png`);
    return;
  }
  const c = comparePictures(decodePng(png), decodePng(fs.readFileSync(golden)));
  if (!c.sameSize || c.differing > 0.01 || c.mean > 2)
    fail(`screenshot ${name} differs from its golden: ${(c.differing * 100).toFixed(2)} % of pixels, mean ${c.mean.toFixed(2)} (see ${work})`);
  else console.log(`ok   screenshot ${name}: ${(c.differing * 100).toFixed(2)} % of pixels differ, mean ${c.mean.toFixed(2)}`);
}
async function load(url) {
  const started = Date.now();
  await page('Page.navigate', { url });
  if (!(await waitFor('window.vestaraReady === true', 30000))) fail(`the page at ${url} was not ready in 30 s`);
  return Date.now() - started;
}

try {
  const targets = await send('Target.getTargets');
  const target = targets.targetInfos.find((t) => t.type === 'page');
  session = (await send('Target.attachToTarget', { targetId: target.targetId, flatten: true })).sessionId;
  listeners.push((m) => {
    if (m.sessionId !== session) return;
    if (m.method === 'Runtime.exceptionThrown') fail(`exception: ${JSON.stringify(m.params.exceptionDetails).slice(0, 400)}`);
    if (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'error')
      fail(`console error: ${m.params.args.map((a) => a.value ?? a.description).join(' ')}`);
    if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error') fail(`browser error: ${m.params.entry.text} ${m.params.entry.url ?? ''}`);
  });
  await page('Runtime.enable');
  await page('Log.enable');
  await page('Page.enable');
  await page('Emulation.setDeviceMetricsOverride', { width: kWidth, height: kHeight, deviceScaleFactor: 1, mobile: true });

  const url = `${base}?server=${base}backend/&seed=5&time=1700000000&tz-offset=0&drive`;
  const firstReady = await load(url);
  const timing = await evaluate(`JSON.stringify({ ready: Math.round(vestaraReadyAt), files: performance.getEntriesByType('resource')
    .filter((e) => /index\\.(js|wasm|data)$/.test(e.name)).map((e) => e.name.split('/').pop() + ' ' + Math.round(e.responseEnd) + ' ms') })`);
  console.log(`ok   page ready in ${firstReady} ms (fresh profile; in the page: ${timing})`);

  // Consent, accepted by a real click on its button.
  await drive('until consentAccept 10');
  await screenshot('consent');
  const accept = await drive('node consentAccept');
  const scale = kWidth / 750;
  for (const type of ['mousePressed', 'mouseReleased'])
    await page('Input.dispatchMouseEvent', { type, x: accept.x * scale, y: accept.y * scale, button: 'left', clickCount: 1 });
  await sleep(200);  // the page's next frame hands the click to the game
  await drive('step 1');
  if (await consentShown()) fail('the click on Accept did not close the consent form');
  await drive('until MainMenu/home 20');
  for (const line of ['pref set IS_TUT_DONE int 1', 'pref set cur_cash int 5000', 'ads on', 'step 3']) await drive(line);
  await screenshot('home');

  // A match to its result and the claim.
  const screen = 'GamePlay/gameplay/rayCast/';
  for (const line of ['match 31', 'step 2', `tap ${screen}popupTask/content/btnClose`, 'wear 1002', 'wear 4001',
    'wear 12001', 'wear 1002', 'judge win', 'tap btnSubmit', 'step 1', 'tap btnConfirmSubmit', 'until popupResult 60', 'step 2.5'])
    await drive(line);
  await screenshot('result');
  const text = (await drive(`node ${screen}popupResult/content/body/reward/txtReward`)).text;
  const reward = Number(String(text).slice(1));
  await drive(`tap ${screen}popupResult/content/body/btnClose`);
  await drive('step 0.75');
  const cash = (await drive('profile')).cash;
  if (!(reward > 0) || cash !== 5000 + reward) fail(`the claim paid ${cash - 5000}, the result showed ${text}`);
  const heap = await evaluate('wasmMemory.buffer.byteLength');
  console.log(`ok   a match played to the claim (+${reward}); wasm heap ${(heap / 1048576).toFixed(0)} MiB`);

  // A reload at once after the claim (no wait for the save) keeps everything.
  const reloaded = await load(url);
  console.log(`ok   page ready in ${reloaded} ms (reload)`);
  await drive('until MainMenu/home 30');
  if (await consentShown()) fail('the consent form came back after the reload');
  for (const [key, want] of [['cur_cash', 5000 + reward], ['cur_level', 1], ['IS_TUT_DONE', 1]]) {
    const value = (await drive(`pref get ${key}`)).value;
    if (value !== want) fail(`after the reload ${key} is ${value}, not ${want}`);
  }
  console.log('ok   preferences and the payment kept over the reload');

  // A desktop window: the canvas follows the window's size.
  await page('Emulation.setDeviceMetricsOverride', { width: 1280, height: 800, deviceScaleFactor: 2, mobile: false });
  if (!(await waitFor(`vestaraDrive('frames 1') && vestaraDrive('node MainMenu/home').ok && Module.canvas.width === 2560`, 10000)))
    fail('the canvas did not follow the window to 1280 x 800 at pixel ratio 2');
  const size = await evaluate('`${Module.canvas.width} x ${Module.canvas.height}`');
  // The second launch opens the daily login calendar: let it finish opening before the picture.
  await drive('step 1');
  await screenshot('home-desktop');
  console.log(`ok   desktop window 1280 x 800 at pixel ratio 2: a ${size} canvas`);

  // In real time, from a fresh profile, on a phone: a touch accepts the consent form, the home
  // screen opens its sound, the browser's back and Escape each offer to quit.
  await page('Storage.clearDataForOrigin', { origin: base.slice(0, -1), storageTypes: 'all' });
  await page('Emulation.setDeviceMetricsOverride', { width: kWidth, height: kHeight, deviceScaleFactor: 2, mobile: true });
  await page('Emulation.setTouchEmulationEnabled', { enabled: true });
  await load(`${base}?server=${base}backend/`);
  const shown = async (name) => (await ask(`node ${name}`)).shown === true;
  if (!(await waitFor(`vestaraDrive('node consentAccept').shown === true`, 20000))) fail('no consent form in real time');
  const button = await ask('node consentAccept');
  for (const type of ['touchStart', 'touchEnd'])
    await page('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x: button.x * scale, y: button.y * scale }] });
  if (!(await waitFor(`vestaraDrive('node MainMenu/home').shown === true`, 20000))) fail('the touch on Accept did not lead home');
  // The sound goes through the page's audio context, which the touch has let start.
  const sound = await evaluate('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
  if (sound === 'none') fail('the game opened no audio');
  await evaluate('history.back()');
  if (!(await waitFor(`vestaraDrive('node popupExitGame').shown === true`, 5000))) fail("the browser's back did not offer to quit");
  await drive('tap btnNo');
  if (!(await waitFor(`vestaraDrive('node popupExitGame').shown === false`, 5000))) fail('the offer to quit did not close');
  for (const type of ['keyDown', 'keyUp'])
    await page('Input.dispatchKeyEvent', { type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
  if (!(await waitFor(`vestaraDrive('node popupExitGame').shown === true`, 5000))) fail('Escape did not offer to quit');
  if (await evaluate('location.search.includes("drive")')) fail("the browser's back left the page");
  console.log(`ok   real time: touch, sound (audio ${sound}), Escape and the browser's back`);

  // A browser without WebGL: the page says so and the game does not start.
  const { identifier } = await page('Page.addScriptToEvaluateOnNewDocument',
    { source: 'HTMLCanvasElement.prototype.getContext = function () { return null; };' });
  await page('Page.navigate', { url: base });
  await sleep(1500);
  const message = await evaluate(`document.getElementById('message').textContent + (window.vestaraReady ? ' (started)' : '')`);
  if (!/WebGL/.test(message) || /started/.test(message)) fail(`without WebGL the page shows '${message}'`);
  else console.log(`ok   without WebGL: "${message}"`);
  await page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
} catch (e) {
  fail(String(e.stack || e));
} finally {
  const ended = new Promise((r) => chrome.once('exit', r));
  chrome.kill('SIGKILL');
  server.kill('SIGTERM');
  await ended;
}
if (!failures.length) fs.rmSync(work, { recursive: true, force: true, maxRetries: 5 });
console.log(failures.length ? `${failures.length} failure(s)` : 'browser test passed');
process.exit(failures.length ? 1 : 0);
