// The page's side of one_file_speed.sh: the module's call on one file,
// timed in the page's worker, and the page's whole answer (the file handed
// to the worker and back, the page filled), beside the native figure
// measured just before.
'use strict';
const fs = require('fs');
const path = require('path');
const { launch, openPage } = require('../../tests/web/browser');

(async () => {
  const [file, runs, nativeMicros] = process.argv.slice(2);
  const { browser, close } = await launch();
  try {
    const { page } = await openPage(browser);
    const bytes = Array.from(fs.readFileSync(file));
    const times = await page.evaluate(async (name, bytes, runs) => {
      await window.kelvaran.ready;
      const files = [{ name, bytes: new Uint8Array(bytes) }];
      for (let i = 0; i < 5; ++i) await window.kelvaran.analyse(files);  // warm up: the engine's optimising tier
      let call = 0;
      const started = performance.now();
      for (let i = 0; i < runs; ++i) {
        await window.kelvaran.analyse(files);
        call += window.kelvaran.callMs();
      }
      return { call: call / runs, shown: (performance.now() - started) / runs };
    }, path.basename(file), bytes, Number(runs));
    const native = Number(nativeMicros) / 1000;
    console.log(`Web module call (report, metrics, plot, CSV/JSON/Markdown): ${times.call.toFixed(3)} ms per file, ` +
                `${(times.call / native).toFixed(2)}x native`);
    console.log(`Web page, shown (the call, the trip to the worker and back, the page filling itself): ${times.shown.toFixed(3)} ms, ` +
                `${(times.shown / native).toFixed(2)}x native`);
    console.log(`Target: at most 10x native.`);
  } finally {
    await close();
  }
})().catch((error) => { console.error(error); process.exitCode = 1; });
