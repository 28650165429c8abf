// Writes the module as a script that sets globalThis.KelvaranWasm to its
// bytes in base64: what a page opened from file:// can load.
const fs = require('fs');
const [wasm, out] = process.argv.slice(2);
const base64 = fs.readFileSync(wasm).toString('base64');
fs.writeFileSync(out, `globalThis.KelvaranWasm = "${base64}";\n`);
