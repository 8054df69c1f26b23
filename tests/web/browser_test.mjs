// Plays the web build in headless Chromium, as a player would: loads the
// page from a local server, clicks to play, and goes from the title to
// "End the Show" with the mouse and the keyboard, checking what the canvas
// shows on the way and that the game keeps real time.
//
//   node --test browser_test.mjs        (ZORBULON_SITE: the built site folder,
//                                        ZORBULON_SHOTS: where screenshots go,
//                                        ZORBULON_DESKTOP: the desktop game, to
//                                        replay the page's recording,
//                                        ZORBULON_FIREFOX: a Firefox to play the
//                                        page in instead of Chromium)
import { test } from "node:test";
import assert from "node:assert/strict";
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { spawnSync } from "node:child_process";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const site = path.resolve(process.env.ZORBULON_SITE || path.join(repo, "build-web/site"));
const shots = path.resolve(process.env.ZORBULON_SHOTS || path.join(site, "../browser-shots"));
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const firefox = process.env.ZORBULON_FIREFOX;
const desktop = process.env.ZORBULON_DESKTOP && path.resolve(process.env.ZORBULON_DESKTOP);

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
};

// The site as any static web server would serve it, plus the desktop's own
// snapshot of the title under /reference/ to compare the canvas with.
function serve() {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    let file = url.pathname === "/" ? "/index.html" : decodeURIComponent(url.pathname);
    file = file.startsWith("/reference/")
      ? path.join(repo, "docs/images", path.basename(file))
      : path.join(site, path.normalize(file));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test("the web build plays from the title to End the Show", { timeout: 300_000 }, async (t) => {
  assert.ok(fs.existsSync(path.join(site, "zorbulon.wasm")), `no web build in ${site}`);
  fs.mkdirSync(shots, { recursive: true });
  const server = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zorbulon-browser-"));
  const browser = await puppeteer.launch({
    ...(firefox ? { browser: "firefox", executablePath: firefox } : { executablePath: chromium }),
    headless: true,
    userDataDir: profile,
    defaultViewport: { width: 1000, height: 900, deviceScaleFactor: 1 },
    args: firefox
      ? []
      : [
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
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  });

  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });

  const state = () => page.evaluate(() => JSON.parse(Module.ccall("zorbulon_state", "string")));
  const shot = (name) => page.screenshot({ path: path.join(shots, name) });
  // Where a control of the shown screen is on the page: twips to game
  // pixels (15 a pixel), then to the canvas's size on the page, which
  // holds Module.scale canvas pixels to a game pixel.
  async function centreOf(form, control) {
    const c = (await state()).forms[form].controls[control];
    const box = await page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return { x: r.left, y: r.top, scale: (r.width * Module.scale) / Module.canvas.width };
    });
    return {
      x: box.x + ((c.left + c.width / 2) / 15) * box.scale,
      y: box.y + ((c.top + c.height / 2) / 15) * box.scale,
    };
  }
  async function click(form, control) {
    const p = await centreOf(form, control);
    await page.mouse.click(p.x, p.y);
  }
  async function waitFor(what, check, ms = 20_000) {
    const until = Date.now() + ms;
    for (;;) {
      const s = await state();
      if (check(s)) return s;
      if (Date.now() > until) assert.fail(`${what}: not within ${ms} ms; at tick ${s.tick}, ${s.active} shown`);
      await sleep(50);
    }
  }
  // The canvas's colours at points given in game pixels.
  const pixels = (points) =>
    page.evaluate((points) => {
      const context = Module.canvas.getContext("2d");
      const at = (v) => Math.floor(v * Module.scale);
      return points.map(([x, y]) => Array.from(context.getImageData(at(x), at(y), 1, 1).data.slice(0, 3)));
    }, points);

  await page.goto(`http://127.0.0.1:${server.address().port}/?seed=6`);
  await page.waitForSelector("#play:not([disabled])", { timeout: 60_000 });
  await shot("page.png");

  // The click that starts the game is the gesture that lets the music play.
  await page.click("#play");
  let s = await waitFor("the title", (s) => s.active === "frmCover" && s.forms.frmCover.visible);
  await sleep(300);
  await shot("title.png");

  await t.test("the title is drawn as on the desktop", async () => {
    // At one device pixel to a CSS pixel, the page has room for the title
    // at its own size.
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height, Module.scale]);
    assert.deepEqual(size, [672, 549, 1]);
    // Known places: the form's face, the emblem's black corner, the trunk
    // of its tree, the BEGIN button's face beside its caption.
    const seen = await pixels([
      [5, 5],
      [110, 110],
      [340, 230],
      [200, 524],
    ]);
    const expected = [
      [212, 208, 200],
      [0, 0, 0],
      [179, 116, 45],
      [212, 208, 200],
    ];
    seen.forEach((p, i) => p.forEach((v, c) => assert.ok(Math.abs(v - expected[i][c]) <= 3, `pixel ${i}: ${p}`)));
    // And the whole frame against the desktop's own snapshot of the title:
    // the same libraries draw it, so nearly every pixel is the same.
    const differing = await page.evaluate(async () => {
      const image = new Image();
      image.src = "/reference/title.png";
      await image.decode();
      const reference = new OffscreenCanvas(image.width, image.height).getContext("2d");
      reference.drawImage(image, 0, 0);
      const want = reference.getImageData(0, 0, image.width, image.height).data;
      const got = Module.canvas.getContext("2d").getImageData(0, 0, image.width, image.height).data;
      let count = 0;
      for (let i = 0; i < want.length; i += 4)
        if (Math.max(...[0, 1, 2].map((c) => Math.abs(want[i + c] - got[i + c]))) > 8) count++;
      return count / (want.length / 4);
    });
    assert.ok(differing < 0.005, `${(differing * 100).toFixed(2)}% of the title differs from the desktop's`);
  });

  await t.test("on a display with two device pixels to a CSS pixel the canvas is drawn at twice the size", async () => {
    // The rest of the game is played at this scale, so every click goes
    // through the page's scale on its way to the game.
    await page.setViewport({ width: 1000, height: 900, deviceScaleFactor: 2 });
    await page.waitForFunction(() => Module.scale === 2, { timeout: 10_000 });
    const size = await page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return [Module.canvas.width, Module.canvas.height, r.width, r.height];
    });
    assert.deepEqual(size, [1344, 1098, 672, 549]);
    // The same places in the same colours: the form's face, the emblem's
    // black corner, the BEGIN button's face.
    const seen = await pixels([
      [5, 5],
      [110, 110],
      [200, 524],
    ]);
    const expected = [
      [212, 208, 200],
      [0, 0, 0],
      [212, 208, 200],
    ];
    seen.forEach((p, i) => p.forEach((v, c) => assert.ok(Math.abs(v - expected[i][c]) <= 3, `pixel ${i}: ${p}`)));
    await shot("title-hidpi.png");
  });

  await click("frmCover", "Command1");
  s = await waitFor("the game screen", (s) => s.active === "frmCar");
  await sleep(300);
  await shot("instructions.png");
  await click("frmCar", "lblInstructions");
  s = await waitFor("play", (s) => !s.forms.frmCar.controls.lblInstructions.visible);

  await t.test("ticks keep real time: 64 a second", async () => {
    // The page's frames are watched alongside: a frame held back longer
    // than the game catches up (eight ticks) starts the game afresh by
    // design, so time the browser spent starved like that is not owed.
    const seconds = 4;
    const before = await page.evaluate(() => {
      window.starved = 0;
      let last = performance.now();
      const watch = (now) => {
        if (now - last > 125) window.starved += now - last;
        last = now;
        window.watching = requestAnimationFrame(watch);
      };
      window.watching = requestAnimationFrame(watch);
      return [Module._zorbulon_ticks(), performance.now()];
    });
    await sleep(seconds * 1000);
    const after = await page.evaluate(() => {
      cancelAnimationFrame(window.watching);
      return [Module._zorbulon_ticks(), performance.now(), window.starved];
    });
    const ticks = after[0] - before[0];
    const elapsed = (after[1] - before[1]) / 1000;
    const starved = after[2] / 1000;
    const expected = 64 * elapsed;
    t.diagnostic(`${ticks} ticks in ${elapsed.toFixed(3)} s: ${(ticks / elapsed).toFixed(2)} a second`);
    if (starved === 0) {
      assert.ok(Math.abs(ticks - expected) <= expected * 0.02, `${ticks} ticks in ${elapsed.toFixed(2)} s`);
    } else {
      t.diagnostic(`the browser held frames back for ${starved.toFixed(2)} s of ${elapsed.toFixed(2)} s`);
      assert.ok(ticks <= expected * 1.02, `${ticks} ticks in ${elapsed.toFixed(2)} s: a burst`);
      assert.ok(ticks >= 64 * (elapsed - starved) * 0.98, `${ticks} ticks in ${elapsed.toFixed(2)} s`);
    }
  });

  await t.test("the page losing the keyboard pauses the game, and Esc plays on", async () => {
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    await sleep(300);
    const paused = await page.evaluate(() => Module._zorbulon_ticks());
    await sleep(500);
    assert.equal(await page.evaluate(() => Module._zorbulon_ticks()), paused, "ticks passed while paused");
    await page.keyboard.press("Escape");
    await sleep(500);
    assert.ok((await page.evaluate(() => Module._zorbulon_ticks())) > paused + 16, "still paused after Esc");
  });

  // The arrow keys move the hero.
  s = await state();
  const left = s.forms.frmCar.controls.imgMain.left;
  await page.keyboard.down("ArrowLeft");
  await sleep(250);
  await page.keyboard.up("ArrowLeft");
  s = await state();
  assert.ok(s.forms.frmCar.controls.imgMain.left < left, "the left arrow moves the hero left");
  await shot("arcade.png");

  // Play on until the game is over, taking every Continue.
  for (;;) {
    s = await waitFor(
      "a hit",
      (s) => s.forms.frmCar.controls.cmdContinue.visible || s.forms.frmCar.controls.cmdNext.visible,
      120_000,
    );
    if (s.forms.frmCar.controls.cmdNext.visible) break;
    await click("frmCar", "cmdContinue");
    await waitFor("play again", (s) => !s.forms.frmCar.controls.cmdContinue.visible);
  }
  await shot("game-over.png");
  const arcadeScore = Number(s.forms.frmCar.variables.intScore);
  await click("frmCar", "cmdNext");

  if (arcadeScore >= 5) {
    // The typing challenge: Enter presses START, then every phrase that
    // shows is typed as it flies.
    s = await waitFor("the typing challenge", (s) => s.active === "frmTyping");
    await page.keyboard.press("Enter");
    let phrase = "";
    for (;;) {
      s = await state();
      const typing = s.forms.frmTyping.controls;
      if (typing.cmdNext.visible) break;
      if (typing.lblBox.caption && typing.lblBox.caption !== phrase) {
        phrase = typing.lblBox.caption;
        await page.keyboard.type(phrase);
        await page.keyboard.press("Enter");
        if (phrase === "Cool") await shot("typing.png");
      }
      await sleep(100);
    }
    assert.ok(Number(s.forms.frmTyping.controls.lblScore.caption) > 0, "typed phrases score");
    await click("frmTyping", "cmdNext");
  }

  s = await waitFor("the final score", (s) => s.active === "frmFinalScore");
  await click("frmFinalScore", "cmdReveal");
  s = await waitFor("the total", (s) => s.forms.frmFinalScore.controls.cmdExit.visible);
  await sleep(300);
  await shot("final.png");
  await t.test("the final screen shows the total", async () => {
    const total = Number(s.forms.frmFinalScore.controls.lblScore.caption);
    assert.ok(total >= arcadeScore, `total ${total}, arcade ${arcadeScore}`);
    // The revealed photograph is drawn: not the form's plain face.
    const photo = s.forms.frmFinalScore.controls.imgVelmo;
    const [p] = await pixels([[Math.round((photo.left + photo.width / 2) / 15), Math.round((photo.top + photo.height / 2) / 15)]]);
    assert.notDeepEqual(p, [212, 208, 200]);
  });

  await click("frmFinalScore", "cmdExit");
  await page.waitForSelector("#cover:not([hidden])", { timeout: 10_000 });
  assert.equal(await page.$eval("#play", (b) => b.textContent), "Play again");
  const end = await state();
  assert.ok(end.ended);

  await t.test("the session downloads as a script that replays it on the desktop", async (t) => {
    const script = await page.evaluate(() => new TextDecoder().decode(Module.FS.readFile("/zorbulon.script")));
    assert.match(script, /^seed 6\nscreen \d+ \d+\n/);
    assert.match(script, /keydown 37/);
    assert.match(script, /clickat /);
    // The desktop game, given the page's recording, plays the same game
    // tick for tick: the same scores at the same tick, up to the click on
    // "End the Show".
    if (!desktop) {
      t.skip("no desktop build named in ZORBULON_DESKTOP");
      return;
    }
    const lines = script.trimEnd().split("\n");
    lines.splice(lines.length - 1, 0, "dump");
    const file = path.join(profile, "replay.script");
    fs.writeFileSync(file, lines.join("\n") + "\n");
    const run = spawnSync(desktop, ["--headless", "--script", file], { encoding: "utf8" });
    assert.equal(run.status, 0, run.stderr);
    const replayed = JSON.parse(run.stdout.trim().split("\n").pop());
    assert.equal(replayed.tick, end.tick);
    assert.equal(replayed.forms.frmCar.variables.intScore, end.forms.frmCar.variables.intScore);
    assert.equal(replayed.forms.frmTyping.controls.lblScore.caption, end.forms.frmTyping.controls.lblScore.caption);
    assert.equal(replayed.forms.frmFinalScore.controls.lblScore.caption, end.forms.frmFinalScore.controls.lblScore.caption);
  });
  assert.deepEqual(problems, []);
});
