// Opens one page of an exported site in headless Chromium, driven over the DevTools protocol on
// a pipe (no package and no network needed), and reports what the page did and how it lies.
//
// Usage: node check_site.mjs CHROMIUM SITE-DIR PAGE OUT-DIR
// Writes OUT-DIR/report.txt, one fact a line, fields parted by tabs (boxes in CSS pixels from the
// page's top-left corner; the text last, as it stands):
//   console-error TEXT             a console error or a failed load
//   request URL                    every URL the page asked for
//   figure SCALE N X Y W H URL     screen figure N at device scale SCALE and the picture shown
//   row SCALE N NAME X Y W H TOP BOTTOM TEXT   a row of its text layer: the row's box, the top
//                                  and bottom of its text's own boxes, and the text
// and OUT-DIR/figure-S-N.png, the screenshot of figure N at scale S.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [chromium, siteDir, pageName, outDir] = process.argv.slice(2);
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-chromium-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--hide-scrollbars', '--force-color-profile=srgb',
  `--user-data-dir=${userDataDir}`, '--remote-debugging-pipe', 'about:blank'];
// The sandbox cannot start as root (as in CI); everywhere else it stays on.
if (process.getuid() === 0) args.unshift('--no-sandbox');

const browser = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let browserLog = '';
browser.stdio[2].on('data', (d) => { browserLog = (browserLog + d).slice(-4000); });
const toBrowser = browser.stdio[3];
const fromBrowser = browser.stdio[4];

let nextId = 1;
const waiting = new Map();
const listeners = [];
let pending = Buffer.alloc(0);
fromBrowser.on('data', (chunk) => {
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
  toBrowser.write(JSON.stringify(message) + '\0');
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}

function nextEvent(method, sessionId) {
  return new Promise((resolve) => {
    const listener = (message) => {
      if (message.method === method && message.sessionId === sessionId) {
        listeners.splice(listeners.indexOf(listener), 1);
        resolve(message.params);
      }
    };
    listeners.push(listener);
  });
}

const report = { consoleErrors: [], requests: [], scales: {} };

// The boxes of every screen figure and its rows, relative to the page's top-left corner.
const measure = `(() => {
  const box = (r) => ({ x: r.left + scrollX, y: r.top + scrollY, width: r.width, height: r.height });
  return [...document.querySelectorAll('figure.screen')].map((figure) => ({
    box: box(figure.getBoundingClientRect()),
    picture: figure.querySelector('img').currentSrc,
    rows: [...figure.querySelectorAll('.text span')].map((span) => {
      const range = document.createRange();
      range.selectNodeContents(span);
      return { name: span.className, text: span.textContent, box: box(span.getBoundingClientRect()),
               textBoxes: [...range.getClientRects()].map(box) };
    }),
  }));
})()`;

async function visit(sessionId, scale) {
  await send('Emulation.setDeviceMetricsOverride', { width: 1000, height: 800, deviceScaleFactor: scale, mobile: false }, sessionId);
  const loaded = nextEvent('Page.loadEventFired', sessionId);
  await send('Page.navigate', { url: pathToFileURL(path.join(siteDir, pageName)).href }, sessionId);
  await loaded;
  await send('Runtime.evaluate', { expression: 'Promise.all([...document.images].map((i) => i.decode()))', awaitPromise: true }, sessionId);
  const figures = (await send('Runtime.evaluate', { expression: measure, returnByValue: true }, sessionId)).result.value;
  for (const [n, figure] of figures.entries()) {
    const { x, y, width, height } = figure.box;
    const shot = await send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: true,
      clip: { x, y, width, height, scale: 1 } }, sessionId);
    fs.writeFileSync(path.join(outDir, `figure-${scale}-${n + 1}.png`), Buffer.from(shot.data, 'base64'));
  }
  report.scales[scale] = figures;
}

async function main() {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  listeners.push((message) => {
    if (message.sessionId !== sessionId) return;
    const p = message.params;
    if (message.method === 'Runtime.consoleAPICalled' && (p.type === 'error' || p.type === 'assert')) {
      report.consoleErrors.push(p.args.map((a) => a.value ?? a.description).join(' '));
    } else if (message.method === 'Runtime.exceptionThrown') {
      report.consoleErrors.push(p.exceptionDetails.text);
    } else if (message.method === 'Log.entryAdded' && p.entry.level === 'error') {
      report.consoleErrors.push(`${p.entry.text} ${p.entry.url ?? ''}`.trim());
    } else if (message.method === 'Network.requestWillBeSent') {
      report.requests.push(p.request.url);
    } else if (message.method === 'Network.loadingFailed') {
      report.consoleErrors.push(`failed to load: ${p.errorText}`);
    }
  });
  for (const domain of ['Page', 'Runtime', 'Log', 'Network']) await send(`${domain}.enable`, {}, sessionId);
  // Blinking cells hold still in their on phase, so a screenshot is the same at every moment.
  await send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] }, sessionId);
  for (const scale of [1, 2]) await visit(sessionId, scale);
  const lines = [...report.consoleErrors.map((e) => ['console-error', e.replace(/\s+/g, ' ')]),
    ...report.requests.map((u) => ['request', u])];
  for (const [scale, figures] of Object.entries(report.scales)) {
    for (const [n, f] of figures.entries()) {
      const b = f.box;
      lines.push(['figure', scale, n + 1, b.x, b.y, b.width, b.height, f.picture]);
      for (const row of f.rows) {
        const top = Math.min(...row.textBoxes.map((t) => t.y));
        const bottom = Math.max(...row.textBoxes.map((t) => t.y + t.height));
        lines.push(['row', scale, n + 1, row.name, row.box.x, row.box.y, row.box.width, row.box.height, top, bottom, row.text]);
      }
    }
  }
  fs.writeFileSync(path.join(outDir, 'report.txt'), lines.map((l) => l.join('\t')).join('\n') + '\n');
}

const timeout = setTimeout(() => { console.error('timed out\n' + browserLog); finish(3); }, 60000);
// Browser.close ends Chromium with all its helper processes; the profile goes only after that.
function finish(code) {
  clearTimeout(timeout);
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
