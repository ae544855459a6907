// The browser build's tests, after scripts/web has built it (scripts/web --test runs this):
//  1. the headless game under node answers the driver scripts byte for byte as the desktop binary;
//  2. the end-to-end suite (build/debug's test_e2e) plays the node game through the driver;
//  3. the page in headless Chromium: consent by a real click, a match, goldens, a reload.
// Exits 1 when any part fails; prints what each took.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const web = path.join(root, 'build/web/src/web');
const release = path.join(root, 'build/release');
const e2e = path.join(root, 'build/debug/tests/test_e2e');
// Every end-to-end test but those the node game cannot run: pictures and windows (it is
// headless: looks, phone shapes), scripts/run (it starts the desktop binary), the kill seam (a
// wasm program cannot send itself SIGKILL), a stop by SIGINT/SIGTERM (node ends the program
// instead of handing it the signal), the offscreen photo (it draws the look), and the runs that
// play against the backend's live events (node has no network: every request fails there).
const kE2eFilter = process.env.VESTARA_WEB_E2E_FILTER ||
  '*:-LookE2e.*:*PhoneShapesE2e.*:RunScriptE2e.*:PaymentKillE2e.*:E2e.HeadlessWithoutTheDriverRunsUntilStopped' +
  ':SocialE2e.OffscreenAPhotoOfTheRenderedLookLandsInThePicturesFolder' +
  ':BotE2e.AgainstTheBackendAnEventIsJoinedPlayedAndItsPlaceComesTheNextDay' +
  ':EventsE2e.AnEventIsJoinedForCashPlayedForItsFeeAndPaidOnceByRankAfterItsEnd' +
  ':EventsE2e.APublishedNewerChangeLogReachesThePlayerBeforeTheNextMatch';
const extra = process.argv.slice(2);
let failed = 0;

function part(name, command, args, env = {}) {
  const started = Date.now();
  console.log(`== ${name}`);
  const run = spawnSync(command, args, { stdio: 'inherit', env: { ...process.env, ...env } });
  const ok = run.status === 0;
  console.log(`== ${name}: ${ok ? 'passed' : 'FAILED'} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  if (!ok) failed++;
}

part('driver answers: node game against the desktop binary', 'node',
  [path.join(root, 'tests/web/node-parity.mjs'), path.join(release, 'src/vestara'), path.join(web, 'vestara-node'),
   path.join(root, 'build/web/src/content')]);
if (fs.existsSync(e2e)) {
  part('end-to-end suite on the node game', e2e, [`--gtest_filter=${kE2eFilter}`, '--gtest_brief=1'],
    { VESTARA_E2E_GAME: path.join(web, 'vestara-node') });
} else {
  console.log(`== end-to-end suite on the node game: skipped (no ${e2e}; scripts/test builds it)`);
}
part('the page in headless Chromium', 'node', [path.join(root, 'tests/web/browser.mjs'), web,
  path.join(release, 'server/vestara-server'), path.join(release, 'server-root'), ...extra]);
process.exit(failed ? 1 : 0);
