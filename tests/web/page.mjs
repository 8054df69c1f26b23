// What the page's tests share: the site served as a web host would serve
// it, Chromium started headless, the game's state and controls read from
// the page, and the desktop game replaying a page's recording.
import assert from "node:assert/strict";
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { spawnSync } from "node:child_process";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, "../..");
export const site = path.resolve(process.env.ZORBULON_SITE || path.join(repo, "build-web/site"));
export const shots = path.resolve(process.env.ZORBULON_SHOTS || path.join(site, "../browser-shots"));
export const desktop = process.env.ZORBULON_DESKTOP && path.resolve(process.env.ZORBULON_DESKTOP);
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".ogg": "audio/ogg",
  ".png": "image/png",
};
// What a web host compresses: text and code, not pictures or sound, which
// are compressed already.
const compressed = new Set([".html", ".js", ".wasm", ".data"]);

// The site as a web host serves it: gzip where the browser asks for it,
// every file checked again before it is used from a cache, and ranges for
// the music. `sent` counts the bytes each file took on the wire.
export function serve() {
  const sent = {};
  const gzipped = new Map();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    const name = url.pathname === "/" ? "/index.html" : decodeURIComponent(url.pathname);
    const file = path.join(site, path.normalize(name));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const ext = path.extname(file);
      const headers = { "Content-Type": types[ext] || "application/octet-stream", "Cache-Control": "no-cache" };
      if (compressed.has(ext) && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
        if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(data, { level: 9 }));
        data = gzipped.get(file);
        headers["Content-Encoding"] = "gzip";
        headers["Vary"] = "Accept-Encoding";
      }
      sent[name] = (sent[name] || 0) + data.length;
      response.writeHead(200, headers);
      response.end(data);
    });
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () => resolve({ server, sent, url: `http://127.0.0.1:${server.address().port}/` })),
  );
}

export async function launch(t) {
  assert.ok(fs.existsSync(path.join(site, "zorbulon.wasm")), `no web build in ${site}`);
  fs.mkdirSync(shots, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zorbulon-browser-"));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--enable-unsafe-swiftshader",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      "--disable-quic",
    ],
  });
  t.after(async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  });
  return { browser, profile };
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The game as the page shows it: its state, where its controls are on the
// page, and the canvas's colours at points given in game pixels.
export function gameOf(page) {
  const state = () => page.evaluate(() => JSON.parse(Module.ccall("zorbulon_state", "string")));
  return {
    state,
    // Where a control of a screen is on the page: twips to game pixels
    // (15 a pixel), then to the canvas's size on the page.
    async centreOf(form, control) {
      const c = (await state()).forms[form].controls[control];
      const box = await page.evaluate(() => {
        const r = Module.canvas.getBoundingClientRect();
        return { x: r.left, y: r.top, scale: (r.width * Module.scale) / Module.canvas.width };
      });
      return {
        x: box.x + ((c.left + c.width / 2) / 15) * box.scale,
        y: box.y + ((c.top + c.height / 2) / 15) * box.scale,
      };
    },
    async waitFor(what, check, ms = 20_000) {
      const until = Date.now() + ms;
      for (;;) {
        const s = await state();
        if (check(s)) return s;
        if (Date.now() > until) assert.fail(`${what}: not within ${ms} ms; at tick ${s.tick}, ${s.active} shown`);
        await sleep(50);
      }
    },
    pixels: (points) =>
      page.evaluate((points) => {
        const context = Module.canvas.getContext("2d");
        const at = (v) => Math.floor(v * Module.scale);
        return points.map(([x, y]) => Array.from(context.getImageData(at(x), at(y), 1, 1).data.slice(0, 3)));
      }, points),
  };
}

// Colours within 3 of each other, channel by channel.
export function assertColours(seen, expected, what) {
  seen.forEach((p, i) =>
    p.forEach((v, c) => assert.ok(Math.abs(v - expected[i][c]) <= 3, `${what}, point ${i}: ${p}, not ${expected[i]}`)),
  );
}

// The desktop game, given the page's recording, plays the same game tick for
// tick: the same scores at the same tick, up to the click on "End the Show".
export function assertReplaysOnDesktop(script, end, folder) {
  const lines = script.trimEnd().split("\n");
  lines.splice(lines.length - 1, 0, "dump");
  const file = path.join(folder, "replay.script");
  fs.writeFileSync(file, lines.join("\n") + "\n");
  const run = spawnSync(desktop, ["--headless", "--script", file], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  const replayed = JSON.parse(run.stdout.trim().split("\n").pop());
  assert.equal(replayed.tick, end.tick);
  assert.equal(replayed.forms.frmCar.variables.intScore, end.forms.frmCar.variables.intScore);
  assert.equal(replayed.forms.frmTyping.controls.lblScore.caption, end.forms.frmTyping.controls.lblScore.caption);
  assert.equal(replayed.forms.frmFinalScore.controls.lblScore.caption, end.forms.frmFinalScore.controls.lblScore.caption);
}

// Chromium's own network profiles, as its developer tools name them.
export const networks = {
  "Fast 4G": { latency: 60 * 2.75, downloadThroughput: ((9 * 1000 * 1000) / 8) * 0.9, uploadThroughput: ((1.5 * 1000 * 1000) / 8) * 0.9 },
  "Slow 4G": { latency: 150 * 3.75, downloadThroughput: ((1.6 * 1000 * 1000) / 8) * 0.9, uploadThroughput: ((750 * 1000) / 8) * 0.9 },
};

// Seconds from opening the page, with nothing cached, over the network
// given, until the player can play: the page loaded, the click to play
// taken, and the title drawn on the canvas.
export async function coldLoad(browser, url, network) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1000, height: 900, deviceScaleFactor: 1 });
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    await cdp.send("Network.emulateNetworkConditions", { offline: false, ...network });
    const started = Date.now();
    await page.goto(url, { waitUntil: "domcontentloaded", timeout: 120_000 });
    await page.waitForSelector("#play:not([disabled])", { timeout: 120_000 });
    await page.click("#play");
    await page.waitForFunction(
      () => {
        if (!Module.scale || Module.canvas.width < 600) return false;
        const p = Module.canvas.getContext("2d").getImageData(5, 5, 1, 1).data;
        return Math.abs(p[0] - 212) <= 3 && Math.abs(p[1] - 208) <= 3 && Math.abs(p[2] - 200) <= 3;
      },
      { timeout: 120_000, polling: 20 },
    );
    return (Date.now() - started) / 1000;
  } finally {
    await context.close();
  }
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// Each file of the page, its size and its size gzipped.
export function pageFiles() {
  return fs
    .readdirSync(site)
    .filter((name) => fs.statSync(path.join(site, name)).isFile())
    .map((name) => {
      const data = fs.readFileSync(path.join(site, name));
      const gzipped = /\.(ogg|png)$/.test(name) ? data.length : zlib.gzipSync(data, { level: 9 }).length;
      return { name, bytes: data.length, gzipped };
    });
}
