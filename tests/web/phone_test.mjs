// Plays the web build as a phone's player would: a 390 x 844 screen at three
// device pixels to a CSS pixel, played by touch alone. The page's own
// buttons stand for the keys, a tap on the game's buttons clicks them, the
// typing challenge is typed through the phone's keyboard, and the phone is
// turned on its side in the middle of the arcade. The game it records
// replays on the desktop tick for tick. On a desktop, none of the touch
// buttons show.
//
//   node --test phone_test.mjs       (ZORBULON_SITE, ZORBULON_SHOTS and
//                                     ZORBULON_DESKTOP as for browser_test.mjs)
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { serve, launch, gameOf, sleep, shots, desktop, assertColours, assertReplaysOnDesktop } from "./page.mjs";

const portrait = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };
const landscape = { ...portrait, width: 844, height: 390, isLandscape: true };
// The form's face, the colour of every screen's background.
const face = [212, 208, 200];

test("the page on a phone plays from the title to End the Show by touch", { timeout: 400_000 }, async (t) => {
  const { server, url } = await serve();
  t.after(() => server.close());
  const { browser, profile } = await launch(t);
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  await page.setViewport(portrait);
  const game = gameOf(page);
  const shot = (name) => page.screenshot({ path: path.join(shots, name) });

  // A finger on a point of the page, held until its handle's end().
  const press = (p) => page.touchscreen.touchStart(p.x, p.y);
  const tap = async (p) => (await press(p)).end();
  const tapControl = async (form, control) => tap(await game.centreOf(form, control));
  const centre = (selector) =>
    page.$eval(selector, (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
  const key = (code) => `#pad button[data-code="${code}"]`;
  const box = (selector) =>
    page.$eval(selector, (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    });
  const heroLeft = async () => (await game.state()).forms.frmCar.controls.imgMain.left;

  await page.goto(`${url}?seed=6`);
  await page.waitForSelector("#play:not([disabled])", { timeout: 60_000 });

  await t.test("the touch buttons show below the game, each big enough for a thumb", async () => {
    assert.equal(await page.$eval("#play", (b) => b.textContent), "Tap to play");
    assert.equal(await page.$eval("footer", (f) => getComputedStyle(f).display), "none");
    const stage = await box("#stage");
    for (const code of ["ArrowLeft", "ArrowRight", "KeyA", "KeyS", "KeyD", "Tab", "Enter", "Escape"]) {
      const b = await box(key(code));
      assert.ok(b.width >= 44 && b.height >= 44, `${code}: ${b.width} x ${b.height}`);
      assert.ok(b.top >= stage.bottom && b.bottom <= 844, `${code} at ${b.top}..${b.bottom}, the game ends at ${stage.bottom}`);
    }
    // Nothing scrolls: the page is exactly the screen.
    assert.deepEqual(await page.evaluate(() => [document.documentElement.scrollHeight, document.documentElement.scrollWidth]), [844, 390]);
  });

  await tap(await centre("#play"));
  await game.waitFor("the title", (s) => s.active === "frmCover" && s.forms.frmCover.visible);
  await sleep(300);
  await shot("phone-title.png");

  await t.test("the title fills the phone's width, drawn at its device pixels", async () => {
    const [width, height, cssWidth, scale] = await page.evaluate(() => [
      Module.canvas.width,
      Module.canvas.height,
      Module.canvas.getBoundingClientRect().width,
      Module.scale,
    ]);
    assert.ok(Math.abs(cssWidth - 390) <= 1, `the canvas is ${cssWidth} CSS pixels wide`);
    assert.equal(width, Math.round(672 * scale));
    assert.equal(height, Math.round(549 * scale));
    assert.ok(Math.abs(width - 390 * 3) <= 3, `${width} canvas pixels for 1170 device pixels`);
    // The form's face, the emblem's black corner, the BEGIN button's face.
    assertColours(await game.pixels([[5, 5], [110, 110], [200, 524]]), [face, [0, 0, 0], face], "the title");
  });

  await tapControl("frmCover", "Command1");
  await game.waitFor("the game screen", (s) => s.active === "frmCar");
  await sleep(300);
  await shot("phone-instructions.png");
  await tapControl("frmCar", "lblInstructions");
  await game.waitFor("play", (s) => !s.forms.frmCar.controls.lblInstructions.visible);

  await t.test("held buttons hold their keys, several fingers at once", async () => {
    // Right held while A is tapped: both reach the game, and the hero walks
    // on until the finger lifts.
    let x = await heroLeft();
    const right = await press(await centre(key("ArrowRight")));
    await sleep(150);
    await tap(await centre(key("KeyA")));
    await sleep(150);
    assert.ok((await heroLeft()) > x, "the hero walks right while Right is held");
    assert.ok(await page.$eval(key("ArrowRight"), (b) => b.classList.contains("held")), "Right is drawn held");
    await right.end();
    await sleep(100); // the frame that takes the key's letting go
    x = await heroLeft();
    await sleep(200);
    assert.equal(await heroLeft(), x, "the hero stops when the finger lifts");
    // A finger that slides off Left lets it go.
    const left = await press(await centre(key("ArrowLeft")));
    await sleep(150);
    const stage = await box("#stage");
    await left.move(195, stage.top + 20);
    await sleep(100);
    x = await heroLeft();
    await sleep(200);
    assert.equal(await heroLeft(), x, "the hero stops when the finger slides off");
    await left.end();
    const script = await page.evaluate(() => new TextDecoder().decode(Module.FS.readFile("/zorbulon.script")));
    assert.match(script, /keydown 39\n(wait \d+\n)?keydown 65\n/, "A pressed while Right is held");
    assert.match(script, /keyup 37/);
  });
  await shot("phone-arcade.png");

  await t.test("the pause button and the page going out of sight pause the game and its tune", async () => {
    // The tune is the page's own compressed file, not a wave file packed
    // with the pictures; it plays from the arcade's start.
    assert.equal(await page.evaluate(() => Module.FS.analyzePath("/assets/music.wav").exists), false);
    await page.waitForFunction(() => Module.music.currentSrc.endsWith("/music.ogg") && !Module.music.paused, {
      timeout: 10_000,
    });
    for (const pause of [
      async () => tap(await centre(key("Escape"))),
      () =>
        page.evaluate(() => {
          Object.defineProperty(document, "hidden", { value: true, configurable: true });
          Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
          document.dispatchEvent(new Event("visibilitychange"));
        }),
    ]) {
      await pause();
      await sleep(300);
      const paused = await page.evaluate(() => Module._zorbulon_ticks());
      await sleep(400);
      assert.equal(await page.evaluate(() => Module._zorbulon_ticks()), paused, "ticks passed while paused");
      assert.ok(await page.evaluate(() => Module.music.paused), "the tune plays on while paused");
      await page.evaluate(() => {
        delete document.hidden;
        delete document.visibilityState;
      });
      await tap(await centre(key("Escape")));
      await sleep(400);
      assert.ok((await page.evaluate(() => Module._zorbulon_ticks())) > paused + 16, "still paused after the pause button");
      assert.ok(!(await page.evaluate(() => Module.music.paused)), "the tune stays paused");
    }
  });

  await t.test("turned on its side, the game goes on beside the buttons", async () => {
    const before = await page.evaluate(() => Module._zorbulon_ticks());
    await page.setViewport(landscape);
    await page.waitForFunction(() => Math.abs(Module.canvas.getBoundingClientRect().height - 390) <= 1, { timeout: 10_000 });
    await sleep(300);
    await shot("phone-landscape.png");
    assert.ok((await page.evaluate(() => Module._zorbulon_ticks())) > before + 16, "the game stopped on turning");
    const canvas = await box("#canvas");
    const move = await box("#move");
    const act = await box("#act");
    assert.ok(move.right <= canvas.left && act.left >= canvas.right, "the buttons are either side of the game");
    // Still one canvas pixel to each device pixel.
    assert.ok(Math.abs((await page.evaluate(() => Module.canvas.width)) - canvas.width * 3) <= 1, "the canvas is blurred");
    // Drawn whole at the new size: the hero where the game has it, on the
    // night sky.
    const hero = (await game.state()).forms.frmCar.controls.imgMain;
    const [sky, middle] = await game.pixels([
      [2, 200],
      [Math.round((hero.left + hero.width / 2) / 15), Math.round((hero.top + hero.height / 2) / 15)],
    ]);
    assert.deepEqual(sky, [0, 0, 0]);
    assert.notDeepEqual(middle, [0, 0, 0], "no hero drawn");
  });

  // Play on until the game is over, taking every Continue by a tap.
  let s;
  for (;;) {
    s = await game.waitFor(
      "a hit",
      (s) => s.forms.frmCar.controls.cmdContinue.visible || s.forms.frmCar.controls.cmdNext.visible,
      120_000,
    );
    if (s.forms.frmCar.controls.cmdNext.visible) break;
    await tapControl("frmCar", "cmdContinue");
    await game.waitFor("play again", (s) => !s.forms.frmCar.controls.cmdContinue.visible);
  }
  const arcadeScore = Number(s.forms.frmCar.variables.intScore);
  assert.ok(arcadeScore >= 5, `an arcade score of ${arcadeScore} opens no typing challenge`);
  await page.setViewport(portrait);
  await sleep(300);
  await tapControl("frmCar", "cmdNext");

  await t.test("the typing challenge is typed on the phone's keyboard", async () => {
    await game.waitFor("the typing challenge", (s) => s.active === "frmTyping");
    await tap(await centre(key("Enter")));
    const cdp = await page.createCDPSession();
    let composed = false;
    let phrase = "";
    for (;;) {
      s = await game.state();
      const typing = s.forms.frmTyping.controls;
      if (typing.cmdNext.visible) break;
      if (typing.lblBox.caption && typing.lblBox.caption !== phrase) {
        phrase = typing.lblBox.caption;
        // A tap on the game's typing box gives the phone's keyboard to the
        // page's text box; the keyboard types the phrase whole, as a
        // phone's keyboard does, and its Enter enters it.
        if (!(await page.evaluate(() => document.activeElement.id === "typing")))
          await tapControl("frmTyping", "txtType");
        assert.ok(await page.evaluate(() => document.activeElement.id === "typing"), "the tap gives no keyboard");
        if (!composed) {
          // The first phrase as a phone's keyboard composes a word: a
          // guess it then corrects, and the word committed. The game's box
          // follows each step.
          composed = true;
          const guess = phrase.slice(0, -1) + (phrase.endsWith("x") ? "y" : "x");
          for (const text of [phrase.slice(0, -1), guess])
            await cdp.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
          await game.waitFor("the guess", (s) => s.forms.frmTyping.controls.txtType.text === guess, 2_000);
          await cdp.send("Input.insertText", { text: phrase });
        } else {
          await page.keyboard.sendCharacter(phrase);
        }
        await game.waitFor("the phrase typed", (s) => s.forms.frmTyping.controls.txtType.text === phrase, 2_000);
        if (phrase === "Cool") await shot("phone-typing.png");
        await page.keyboard.press("Enter");
      }
      await sleep(100);
    }
    assert.ok(Number(s.forms.frmTyping.controls.lblScore.caption) > 0, "typed phrases score");
    assert.equal(await page.$eval("#typing", (e) => e.value), "", "the page's text box keeps nothing");
  });
  await tapControl("frmTyping", "cmdNext");

  s = await game.waitFor("the final score", (s) => s.active === "frmFinalScore");
  await tapControl("frmFinalScore", "cmdReveal");
  s = await game.waitFor("the total", (s) => s.forms.frmFinalScore.controls.cmdExit.visible);
  await sleep(300);
  await shot("phone-final.png");
  const photo = s.forms.frmFinalScore.controls.imgVelmo;
  const [corner, middle] = await game.pixels([
    [5, 5],
    [Math.round((photo.left + photo.width / 2) / 15), Math.round((photo.top + photo.height / 2) / 15)],
  ]);
  assertColours([corner], [face], "the final screen");
  assert.notDeepEqual(middle, face, "the photograph is drawn");

  await tapControl("frmFinalScore", "cmdExit");
  await page.waitForSelector("#cover:not([hidden])", { timeout: 10_000 });
  const end = await game.state();
  assert.ok(end.ended);

  await t.test("the recording of the game played by touch replays on the desktop", async (t) => {
    const script = await page.evaluate(() => new TextDecoder().decode(Module.FS.readFile("/zorbulon.script")));
    assert.match(script, /^seed 6\n/);
    assert.match(script, /\ntype /);
    if (!desktop) {
      t.skip("no desktop build named in ZORBULON_DESKTOP");
      return;
    }
    assertReplaysOnDesktop(script, end, profile);
  });
  assert.deepEqual(problems, []);
});

test("on a desktop the page shows no touch buttons", { timeout: 60_000 }, async (t) => {
  const { server, url } = await serve();
  t.after(() => server.close());
  const { browser } = await launch(t);
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 900, deviceScaleFactor: 1 });
  await page.goto(url);
  await page.waitForSelector("#play:not([disabled])", { timeout: 60_000 });
  assert.equal(await page.$eval("#pad", (e) => getComputedStyle(e).display), "none");
  assert.equal(await page.$eval("footer", (e) => getComputedStyle(e).display), "block");
  assert.equal(await page.$eval("#play", (b) => b.textContent), "Click to play");
});
