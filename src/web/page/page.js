// The page: files in, the module's answer shown. Every report line, figure,
// format and plot comes from the module (the report tool's own code); this
// script only reads files, places text and pictures, sorts the table and
// offers downloads. It sends nothing anywhere.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const ui = {
    drop: $('drop'), files: $('files'), separator: $('separator'), lenient: $('lenient'), bands: $('bands'), notes: $('notes'), status: $('status'),
    single: $('single'), reportTitle: $('report-title'), report: $('report'), errors: $('errors'),
    metrics: $('metrics'), plot: $('plot'), several: $('several'), compare: $('compare'),
    comparePlot: $('compare-plot'), downloads: $('downloads'),
  };
  let last = null;      // the module's last answer
  let lastFiles = [];   // the files it was given, for a new separator
  const urls = [];      // object URLs of the plots shown, freed on the next run

  function setStatus(text, bad) {
    ui.status.textContent = text;
    ui.status.classList.toggle('bad', !!bad);
  }

  function setState(state) { document.body.dataset.state = state; }

  // Opened from file://, the browser fetches nothing: the module comes from
  // a script that carries it. From a web server it is fetched as it is.
  function loadModule() {
    const start = (options) => KelvaranModule(options);
    if (location.protocol !== 'file:') return start({});
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'kelvaran-wasm.js';
      script.onload = () => {
        const text = atob(globalThis.KelvaranWasm);
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        delete globalThis.KelvaranWasm;
        start({ wasmBinary: bytes }).then(resolve, reject);
      };
      script.onerror = () => reject(new Error('kelvaran-wasm.js is missing beside index.html'));
      document.head.appendChild(script);
    });
  }

  const ready = loadModule();

  function svgUrl(svg) {
    const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    urls.push(url);
    return url;
  }

  function showPlot(box, svg, alt) {
    box.replaceChildren();
    if (!svg) return;
    const img = document.createElement('img');
    img.src = svgUrl(svg);
    img.alt = alt;
    box.appendChild(img);
  }

  function plural(n, word) { return `${n} ${word}${n === 1 ? '' : 's'}`; }

  function showTable(table) {
    ui.compare.replaceChildren();
    const head = ui.compare.createTHead().insertRow();
    table.headers.forEach((title, column) => {
      const th = document.createElement('th');
      th.textContent = title;
      th.scope = 'col';
      th.addEventListener('click', () => sortBy(column));
      head.appendChild(th);
    });
    const body = ui.compare.createTBody();
    table.rows.forEach((row) => {
      const tr = body.insertRow();
      tr.cells_ = row;
      row.forEach((cell) => { tr.insertCell().textContent = cell.text; });
    });
  }

  // Numbers by value, names by text; empty cells last in either order.
  function sortBy(column) {
    const th = ui.compare.tHead.rows[0].cells[column];
    const ascending = th.getAttribute('aria-sort') !== 'ascending';
    for (const other of ui.compare.tHead.rows[0].cells) other.removeAttribute('aria-sort');
    th.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
    const body = ui.compare.tBodies[0];
    const rows = Array.from(body.rows);
    rows.sort((a, b) => {
      const x = a.cells_[column].value, y = b.cells_[column].value;
      if (x === null || y === null) return (x === null) - (y === null);
      const order = typeof x === 'number' ? x - y : x.localeCompare(y);
      return ascending ? order : -order;
    });
    for (const row of rows) body.appendChild(row);
  }

  function show(result, files, elapsed) {
    for (const url of urls.splice(0)) URL.revokeObjectURL(url);
    last = result;
    const first = result.first;
    ui.single.hidden = false;
    ui.reportTitle.textContent = files.length > 1 ? `Report of ${first.name} (the first file)` : `Report of ${first.name}`;
    ui.report.textContent = first.stdout;
    ui.errors.textContent = first.stderr;
    ui.errors.hidden = first.stderr === '';
    // What the lenient reader changed, as the window notes it below its report.
    ui.notes.textContent = first.notes.map((note) => `Note: ${note}${note.endsWith('.') ? '' : '.'}`).join('\n');
    ui.notes.hidden = first.notes.length === 0;
    ui.metrics.textContent = first.metrics || 'No field metrics: the file gave no report.';
    showPlot(ui.plot, first.svg, `Frequency response of ${first.name}`);
    ui.several.hidden = files.length < 2;
    if (files.length > 1) {
      showTable(result.table);
      showPlot(ui.comparePlot, result.comparison, 'The files\' frequency responses on one plot');
    }
    ui.downloads.hidden = false;
    ui.downloads.querySelector('[data-download=svg]').disabled = !first.svg;
    ui.downloads.querySelector('[data-download=comparison]').hidden = files.length < 2;
    ui.downloads.querySelector('[data-download=comparison]').disabled = !result.comparison;

    const reported = result.table.rows.filter((row) => row[1].value !== null).length;
    const time = `${elapsed.toFixed(0)} ms`;
    if (files.length === 1) {
      const bad = first.exit !== 0;
      const what = first.exit === 0 ? 'report' : first.exit === 1 ? 'error log' : 'not imported';
      setStatus(`${first.name}: ${what} (exit status ${first.exit}), in ${time}.`, bad);
    } else {
      setStatus(`${plural(files.length, 'file')}: ${reported} with a report, ${files.length - reported} without` +
                ` (exit status ${result.exit}), in ${time}.`, result.exit > 1);
    }
  }

  async function analyse(files) {
    if (files.length === 0) return null;
    setState('busy');
    setStatus(`Reading ${plural(files.length, 'file')}…`);
    try {
      const module = await ready;
      const started = performance.now();
      const json = module.analyse(files, ui.separator.value, ui.lenient.checked, ui.bands.value);
      const result = JSON.parse(json);
      // A band that does not read leaves the last answer on show.
      ui.bands.toggleAttribute('aria-invalid', !!result.bandFault);
      if (result.bandFault) {
        setStatus(`Bands: ${result.bandFault}`, true);
        setState('band-fault');
        return null;
      }
      if (result.failure) throw new Error(result.failure);
      show(result, files, performance.now() - started);
      setState('done');
      return result;
    } catch (error) {
      setStatus(`Kelvaran could not read the files: ${error.message}`, true);
      setState('failed');
      return null;
    }
  }

  async function readFiles(list) {
    const files = [];
    for (const file of list) files.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    lastFiles = files;
    return analyse(files);
  }

  function download(kind) {
    if (!last) return;
    const base = lastFiles.length === 1 ? lastFiles[0].name.replace(/\.[^.]*$/, '') : 'kelvaran-report';
    const choices = {
      report: [last.downloads.report, `${base}.txt`, 'text/plain'],
      csv: [last.downloads.csv, `${base}.csv`, 'text/csv'],
      json: [last.downloads.json, `${base}.json`, 'application/json'],
      markdown: [last.downloads.markdown, `${base}.md`, 'text/markdown'],
      svg: [last.first.svg, `${lastFiles[0].name.replace(/\.[^.]*$/, '')}.svg`, 'image/svg+xml'],
      comparison: [last.comparison, 'comparison.svg', 'image/svg+xml'],
    };
    const [text, name, type] = choices[kind];
    if (!text) return;
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([text], { type }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }

  ui.files.addEventListener('change', () => {
    const chosen = [...ui.files.files];
    // Emptied, so that choosing the same file again (exported anew) reads it again.
    ui.files.value = '';
    readFiles(chosen);
  });
  ui.separator.addEventListener('change', () => analyse(lastFiles));
  ui.lenient.addEventListener('change', () => analyse(lastFiles));
  ui.bands.addEventListener('change', () => analyse(lastFiles));
  ui.drop.addEventListener('dragover', (event) => { event.preventDefault(); ui.drop.classList.add('over'); });
  ui.drop.addEventListener('dragleave', () => ui.drop.classList.remove('over'));
  ui.drop.addEventListener('drop', (event) => {
    event.preventDefault();
    ui.drop.classList.remove('over');
    readFiles(event.dataTransfer.files);
  });
  // A file dropped beside the zone is read too, not opened in place of the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    if (!ui.drop.contains(event.target)) readFiles(event.dataTransfer.files);
  });
  ui.downloads.addEventListener('click', (event) => {
    const kind = event.target.dataset && event.target.dataset.download;
    if (kind) download(kind);
  });

  setState('loading');
  ready.then(() => {
    setState('ready');
    setStatus('Ready: choose or drop one or more REW text exports.');
  }, (error) => {
    setState('failed');
    setStatus(`Kelvaran could not start in this browser: ${error.message}`, true);
  });

  // For scripts that time the page: the module's call on files already in memory.
  window.kelvaran = { ready, analyse, result: () => last };
})();
