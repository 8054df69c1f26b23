// Measures the page as built, for comparing one build with another: each
// file's size raw and gzipped; the seconds to a playable title on
// Chromium's fast and slow 4G profiles (median of five cold loads, served
// gzipped); and the browser's CPU time over ten seconds of arcade play, on a
// desktop's screen at one and at two device pixels to a CSS pixel and on a
// phone's.
//
//   node measure.mjs [cpu]           (ZORBULON_SITE: the site to measure;
//                                     cpu: the CPU time alone)
import { serve, launch, coldLoad, median, networks, pageFiles, gameOf, sleep } from "./page.mjs";

const t = { after: (f) => finish.push(f) };
const finish = [];
try {
  let raw = 0, gzipped = 0;
  for (const f of pageFiles()) {
    console.log(`${f.name.padEnd(16)} ${String(f.bytes).padStart(9)} bytes ${String(f.gzipped).padStart(9)} gzipped`);
    raw += f.bytes;
    gzipped += f.gzipped;
  }
  console.log(`${"the page".padEnd(16)} ${String(raw).padStart(9)} bytes ${String(gzipped).padStart(9)} gzipped`);

  const { server, url } = await serve();
  t.after(() => server.close());
  const { browser } = await launch(t);
  for (const name of process.argv[2] === "cpu" ? [] : ["Fast 4G", "Slow 4G"]) {
    const times = [];
    for (let n = 0; n < 5; n++) times.push(await coldLoad(browser, url, networks[name]));
    console.log(`${name}: median ${median(times).toFixed(2)} s (${times.map((s) => s.toFixed(2)).join(", ")})`);
  }

  const screens = {
    desktop: { width: 1000, height: 900, deviceScaleFactor: 1 },
    "desktop, two device pixels a pixel": { width: 1000, height: 900, deviceScaleFactor: 2 },
    phone: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  };
  for (const [name, viewport] of Object.entries(screens)) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(`${url}?seed=6`);
    await page.waitForSelector("#play:not([disabled])", { timeout: 60_000 });
    await page.click("#play");
    const game = gameOf(page);
    await game.waitFor("the title", (s) => s.active === "frmCover" && s.forms.frmCover.visible);
    let p = await game.centreOf("frmCover", "Command1");
    await page.mouse.click(p.x, p.y);
    await game.waitFor("the game screen", (s) => s.active === "frmCar");
    p = await game.centreOf("frmCar", "lblInstructions");
    await page.mouse.click(p.x, p.y);
    await game.waitFor("play", (s) => !s.forms.frmCar.controls.lblInstructions.visible);
    const cdp = await page.createCDPSession();
    await cdp.send("Performance.enable");
    const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    // The arcade kept going: each Continue clicked as it shows.
    const before = await task();
    const until = Date.now() + 10_000;
    while (Date.now() < until) {
      const s = await game.state();
      if (s.forms.frmCar.controls.cmdContinue.visible) {
        p = await game.centreOf("frmCar", "cmdContinue");
        await page.mouse.click(p.x, p.y);
      }
      await sleep(250);
    }
    const cpu = (await task()) - before;
    console.log(`CPU over 10 s of arcade play, ${name} (${viewport.width} x ${viewport.height} at ${viewport.deviceScaleFactor}): ${cpu.toFixed(2)} s`);
    await page.close();
  }
} finally {
  for (const f of finish.reverse()) await f();
}
