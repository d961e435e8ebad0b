// Runs an exported picture's program in its page: serves the site over HTTP on 127.0.0.1 (a
// free port, for this run only), opens the page in headless Chromium (the DevTools protocol on a
// pipe), clicks Run, waits until the DOS screen shows, takes it, types a key, and then opens the
// same page from file://.
//
// Usage: node run_in_page.mjs CHROMIUM SITE-DIR PAGE OUT-DIR SECONDS
// Writes OUT-DIR/report.txt, one fact a line, fields parted by tabs:
//   origin URL                 where the site was served
//   console-error TEXT         a console error, an exception or a failed load
//   request URL                every URL a page asked for
//   served PATH STATUS         every request the server answered
//   shown MS                   the DOS screen stood after MS milliseconds (else: not-shown)
//   after-key SHOWN            what the DOS screen shows after a key, which ends the picture:
//                              text-mode (DOS's prompt, black at the middle of each quarter)
//                              or still-picture
//   after-stop STATE CANVAS    the Run section's state after Stop, and whether a canvas is left
//   file-state STATE DISABLED STILL NOTE   from file://: the section's state, whether Run is
//                              disabled, whether the still picture loaded, the note's text
// and OUT-DIR/dos.png, the DOS screen as the page showed it.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [chromium, siteDir, pageName, outDir, seconds] = process.argv.slice(2);
const limit = Number(seconds) * 1000;
const lines = [];
const note = (...fields) => lines.push(fields.map((f) => String(f).replace(/\s+/g, ' ')).join('\t'));

const types = { '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript',
  '.wasm': 'application/wasm', '.png': 'image/png', '.zip': 'application/zip', '.txt': 'text/plain' };
const root = fs.realpathSync(siteDir);
// Only files of the site's own folder are served; everything else is 404.
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).replace(/^\/+/, '');
  const file = path.join(root, name);
  let status = 404;
  if (!name.includes('/') && path.dirname(file) === root && fs.existsSync(file) && fs.statSync(file).isFile()) {
    status = 200;
    response.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  } else {
    response.writeHead(404);
    response.end();
  }
  note('served', '/' + name, status);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
note('origin', origin);

const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-chromium-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--hide-scrollbars', '--force-color-profile=srgb',
  '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${userDataDir}`, '--remote-debugging-pipe',
  'about:blank'];
// The sandbox cannot start as root (as in CI); everywhere else it stays on.
if (process.getuid() === 0) args.unshift('--no-sandbox');
const browser = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let browserLog = '';
browser.stdio[2].on('data', (d) => { browserLog = (browserLog + d).slice(-4000); });

let nextId = 1;
const waiting = new Map();
const listeners = [];
let pending = Buffer.alloc(0);
browser.stdio[4].on('data', (chunk) => {
  pending = Buffer.concat([pending, chunk]);
  for (let end = pending.indexOf(0); end >= 0; end = pending.indexOf(0)) {
    const message = JSON.parse(pending.subarray(0, end).toString('utf8'));
    pending = pending.subarray(end + 1);
    if (message.id && waiting.has(message.id)) {
      const { resolve, reject } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error))); else resolve(message.result);
    } else if (message.method) {
      for (const listener of listeners) listener(message);
    }
  }
});
function send(method, params = {}, sessionId = undefined) {
  const id = nextId++;
  const message = { id, method, params };
  if (sessionId) message.sessionId = sessionId;
  browser.stdio[3].write(JSON.stringify(message) + '\0');
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function evaluate(sessionId, expression) {
  const answer = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true }, sessionId);
  return answer.result.value;
}

async function open(sessionId, url) {
  const loaded = new Promise((resolve) => {
    const listener = (m) => {
      if (m.method === 'Page.loadEventFired' && m.sessionId === sessionId) {
        listeners.splice(listeners.indexOf(listener), 1);
        resolve();
      }
    };
    listeners.push(listener);
  });
  await send('Page.navigate', { url }, sessionId);
  await loaded;
}

// The middle of each quarter of the DOS screen, top to bottom, as the canvas holds it.
const samples = `(() => {
  const canvas = document.querySelector('section.run .dos canvas');
  if (!canvas || canvas.width === 0 || canvas.height === 0) return null;
  const context = canvas.getContext('2d');
  if (!context) return null;
  return [0, 1, 2, 3].map((band) => [...context.getImageData(canvas.width >> 1,
    Math.floor(canvas.height * (2 * band + 1) / 8), 1, 1).data.slice(0, 3)]);
})()`;

async function key(sessionId, code, keyCode, text) {
  for (const type of ['keyDown', 'keyUp']) {
    await send('Input.dispatchKeyEvent', { type, code, key: text, windowsVirtualKeyCode: keyCode,
      nativeVirtualKeyCode: keyCode, ...(type === 'keyDown' ? { text } : {}) }, sessionId);
    await sleep(100);
  }
}

// A real click in the middle of the element, as a person's: the page may then start sound.
async function click(sessionId, selector) {
  const at = await evaluate(sessionId, `(() => { const e = document.querySelector(${JSON.stringify(selector)});
    e.scrollIntoView({ block: 'center' }); const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
  for (const type of ['mousePressed', 'mouseReleased']) {
    await send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, button: 'left', clickCount: 1 }, sessionId);
  }
}

async function main() {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  listeners.push((message) => {
    if (message.sessionId !== sessionId) return;
    const p = message.params;
    if (message.method === 'Runtime.consoleAPICalled' && (p.type === 'error' || p.type === 'assert')) {
      note('console-error', p.args.map((a) => a.value ?? a.description).join(' '));
    } else if (message.method === 'Runtime.exceptionThrown') {
      note('console-error', p.exceptionDetails.exception?.description ?? p.exceptionDetails.text);
    } else if (message.method === 'Log.entryAdded' && p.entry.level === 'error') {
      note('console-error', `${p.entry.text} ${p.entry.url ?? ''}`);
    } else if (message.method === 'Network.requestWillBeSent') {
      note('request', p.request.url);
    } else if (message.method === 'Network.loadingFailed') {
      note('console-error', `failed to load: ${p.errorText}`);
    }
  });
  for (const domain of ['Page', 'Runtime', 'Log', 'Network']) await send(`${domain}.enable`, {}, sessionId);
  await send('Emulation.setDeviceMetricsOverride', { width: 1000, height: 1400, deviceScaleFactor: 1, mobile: false }, sessionId);

  await open(sessionId, `${origin}/${pageName}`);
  await click(sessionId, 'section.run button.start');
  const started = Date.now();
  let shown = false;
  // Until each quarter shows a colour and two looks in a row agree: the picture stands.
  for (let last = null; Date.now() - started < limit; await sleep(200)) {
    const now = JSON.stringify(await evaluate(sessionId, samples));
    const lit = now !== 'null' && JSON.parse(now).every((rgb) => rgb.some((c) => c > 0));
    if (lit && now === last) { shown = true; break; }
    last = now;
  }
  if (shown) {
    note('shown', Date.now() - started);
    const box = await evaluate(sessionId, `(() => { const r = document.querySelector('section.run .dos canvas')
      .getBoundingClientRect(); return { x: r.left + scrollX, y: r.top + scrollY, width: r.width, height: r.height }; })()`);
    const shot = await send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: true,
      clip: { ...box, scale: 1 } }, sessionId);
    fs.writeFileSync(path.join(outDir, 'dos.png'), Buffer.from(shot.data, 'base64'));
    // The picture ends on a key, and DOS's prompt comes back in text mode.
    await key(sessionId, 'Space', 32, ' ');
    let shownAfter = 'still-picture';
    for (const begun = Date.now(); Date.now() - begun < limit; await sleep(200)) {
      const now = await evaluate(sessionId, samples);
      if (now !== null && now.every((rgb) => rgb.every((c) => c === 0))) { shownAfter = 'text-mode'; break; }
    }
    note('after-key', shownAfter);
    await click(sessionId, 'section.run button.stop');
    let state = '';
    for (const begun = Date.now(); Date.now() - begun < limit; await sleep(100)) {
      state = await evaluate(sessionId, `document.querySelector('section.run').dataset.state`);
      if (state === 'stopped') break;
    }
    note('after-stop', state, await evaluate(sessionId, `document.querySelector('section.run canvas') !== null`));
  } else {
    note('shown', 'not-shown');
  }

  await open(sessionId, pathToFileURL(path.join(siteDir, pageName)).href);
  const fromFile = await evaluate(sessionId, `(async () => {
    const section = document.querySelector('section.run');
    const still = document.querySelector('figure.screen img');
    await still.decode().catch(() => {});
    return [section.dataset.state, section.querySelector('button.start').disabled,
            still.complete && still.naturalWidth > 0, section.querySelector('.needs-http').textContent];
  })()`);
  note('file-state', ...fromFile);
}

const timeout = setTimeout(() => { console.error('timed out\n' + browserLog); finish(3); }, limit * 3 + 30000);
function finish(code) {
  clearTimeout(timeout);
  fs.writeFileSync(path.join(outDir, 'report.txt'), lines.join('\n') + '\n');
  server.close();
  const killer = setTimeout(() => browser.kill('SIGKILL'), 5000);
  browser.once('exit', () => {
    clearTimeout(killer);
    fs.rmSync(userDataDir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    process.exit(code);
  });
  send('Browser.close').catch(() => browser.kill('SIGKILL'));
}
browser.on('error', (error) => { console.error(`cannot start ${chromium}: ${error.message}`); process.exit(4); });
main().then(() => finish(0), (error) => { console.error(error.stack + '\n' + browserLog); finish(2); });
