// The page: files in, the module's answer shown. Every report line, figure,
// format and plot comes from the module (the report tool's own code), which
// reads the files in a worker (worker.js); this script only hands it the
// files, places text and pictures, sorts the table and offers downloads. It
// sends nothing anywhere.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const ui = {
    drop: $('drop'), files: $('files'), separator: $('separator'), lenient: $('lenient'), bands: $('bands'), notes: $('notes'), status: $('status'),
    single: $('single'), reportTitle: $('report-title'), report: $('report'), errors: $('errors'),
    metrics: $('metrics'), plot: $('plot'), several: $('several'), compare: $('compare'),
    comparePlot: $('compare-plot'), downloads: $('downloads'),
  };
  let last = null;      // the module's last answer shown
  let lastNames = [];   // the names of its files, for the downloads
  let asked = 0;        // the latest request: answers to older ones are dropped
  const urls = [];      // object URLs of the plots shown, freed on the next run

  function setStatus(text, bad) {
    ui.status.textContent = text;
    ui.status.classList.toggle('bad', !!bad);
  }

  function setState(state) { document.body.dataset.state = state; }

  // The module works in a worker, so that the page answers while it
  // analyses. The worker starts from its text (kelvaran-worker.js), which
  // works from file:// too. Opened from file://, the browser fetches
  // nothing: the module comes from a script that carries it; from a web
  // server the worker fetches it as it is.
  let worker = null;
  const pending = new Map();  // request id: its resolve

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src} is missing beside index.html`));
      document.head.appendChild(script);
    });
  }

  async function startWorker() {
    if (typeof globalThis.KelvaranWorker !== 'string') throw new Error('kelvaran-worker.js is missing beside index.html');
    const start = { type: 'start' };
    if (location.protocol === 'file:') {
      await loadScript('kelvaran-wasm.js');
      start.wasm = globalThis.KelvaranWasm;
      delete globalThis.KelvaranWasm;
    } else {
      start.wasmUrl = new URL('kelvaran.wasm', location.href).href;
    }
    const url = URL.createObjectURL(new Blob([globalThis.KelvaranWorker], { type: 'text/javascript' }));
    return new Promise((resolve, reject) => {
      const w = new Worker(url);
      worker = w;
      let started = false;
      // Only this worker's own fault clears it: a newer one may stand in its place.
      const drop = () => {
        w.terminate();
        if (worker === w) worker = null;
      };
      w.onmessage = (event) => {
        const message = event.data;
        if (message.type === 'ready') {
          started = true;
          URL.revokeObjectURL(url);
          offerOptions(message.options);
          resolve();
        }
        else if (message.type === 'failed') {
          drop();
          reject(new Error(message.message));
        }
        else if (message.type === 'answer' && pending.has(message.id)) {
          pending.get(message.id)(message);
          pending.delete(message.id);
        }
      };
      // A worker that dies (a script fault, the tab short of memory, a
      // module it could not make again) fails what it had in hand; the next
      // request starts a fresh one.
      w.onerror = (event) => {
        event.preventDefault();
        const why = event.message || 'the worker stopped';
        drop();
        if (!started) return reject(new Error(why));
        for (const [id, answer] of pending) answer({ id, failure: why });
        pending.clear();
      };
      w.postMessage(start);
    });
  }

  // The controls are the report tool's options as its option table has
  // them: each one's name, its tooltip (the option's help), the values it
  // offers and the one it starts with; the downloads are --format's values.
  let options = null;
  const optionNamed = (name) => options.find((option) => option.name === name);
  const usage = (option) => `kelvaran-report ${option.name}${option.valueName ? ` ${option.valueName}` : ''}`;
  function tooltip(option, pageNote) {
    const help = option.help.trim().replace(/\s*\n\s*/g, ' ');
    return `${usage(option)}: ${help}${help.endsWith('.') ? '' : '.'}${pageNote ? ` ${pageNote}` : ''}`;
  }
  const choiceText = (choice) => choice.label || (choice.note ? `${choice.value} (${choice.note})` : choice.value);

  function offerChoices(select, option) {
    const chosen = select.value;
    select.replaceChildren(...option.choices.map((choice) => {
      const item = document.createElement('option');
      item.value = choice.value;
      item.textContent = choiceText(choice);
      return item;
    }));
    const allowed = option.choices.some((choice) => choice.value === chosen);
    select.value = allowed ? chosen : option.defaultValue || option.choices[0].value;
  }

  function offerDownloads(format) {
    const box = $('download-buttons');
    box.querySelectorAll('[data-format]').forEach((button) => { button.nextSibling.remove(); button.remove(); });
    const before = box.querySelector('[data-download=svg]');
    for (const choice of format.choices) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.download = choice.value;
      button.dataset.format = '';
      button.textContent = choiceText(choice);
      button.title = `As kelvaran-report --format ${choice.value} writes it`;
      // The space the page's own buttons have between them.
      box.insertBefore(button, before);
      box.insertBefore(document.createTextNode(' '), before);
    }
  }

  function offerOptions(table) {
    options = table;
    for (const element of document.querySelectorAll('[data-label]'))
      element.textContent = optionNamed(element.dataset.label).label;
    for (const element of document.querySelectorAll('[data-option]')) {
      const option = optionNamed(element.dataset.option);
      element.title = tooltip(option, element.dataset.pageNote);
      if (element instanceof HTMLSelectElement) offerChoices(element, option);
    }
    offerDownloads(optionNamed('--format'));
    $('options').removeAttribute('data-waiting');
  }

  let ready = startWorker();
  let restarting = null;  // the start under way, shared by the requests that wait for it

  let ids = 0;
  function ask(files) {
    const id = ++ids;
    return new Promise((resolve) => {
      pending.set(id, resolve);
      worker.postMessage({ type: 'analyse', id, files, separator: ui.separator.value, lenient: ui.lenient.checked,
                           bands: ui.bands.value });
    });
  }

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

  function show(result, names, elapsed) {
    for (const url of urls.splice(0)) URL.revokeObjectURL(url);
    last = result;
    lastNames = names;
    const first = result.first;
    ui.single.hidden = false;
    ui.reportTitle.textContent = names.length > 1 ? `Report of ${first.name} (the first file)` : `Report of ${first.name}`;
    ui.report.textContent = first.stdout;
    ui.errors.textContent = first.stderr;
    ui.errors.hidden = first.stderr === '';
    // What the lenient reader changed, as the window notes it below its report.
    ui.notes.textContent = first.notes.map((note) => `Note: ${note}${note.endsWith('.') ? '' : '.'}`).join('\n');
    ui.notes.hidden = first.notes.length === 0;
    ui.metrics.textContent = first.metrics || 'No field metrics: the file gave no report.';
    showPlot(ui.plot, first.svg, `Frequency response of ${first.name}`);
    ui.several.hidden = names.length < 2;
    if (names.length > 1) {
      showTable(result.table);
      showPlot(ui.comparePlot, result.comparison, 'The files\' frequency responses on one plot');
    }
    ui.downloads.hidden = false;
    ui.downloads.querySelector('[data-download=svg]').disabled = !first.svg;
    ui.downloads.querySelector('[data-download=comparison]').hidden = names.length < 2;
    ui.downloads.querySelector('[data-download=comparison]').disabled = !result.comparison;

    const reported = result.table.rows.filter((row) => row[1].value !== null).length;
    const time = `${elapsed.toFixed(0)} ms`;
    if (names.length === 1) {
      const bad = first.exit !== 0;
      const what = first.exit === 0 ? 'report' : first.exit === 1 ? 'error log' : 'not imported';
      setStatus(`${first.name}: ${what} (exit status ${first.exit}), in ${time}.`, bad);
    } else {
      setStatus(`${plural(names.length, 'file')}: ${reported} with a report, ${names.length - reported} without` +
                ` (exit status ${result.exit}), in ${time}.`, result.exit > 1);
    }
  }

  // files: File objects or {name, bytes}; null: the files on show, read
  // again with the options as they are now. The page keeps only the File
  // objects; their bytes are read and kept in the worker.
  let held = [];
  let workerHolds = false;  // whether the worker holds the bytes of those files
  let lastCallMs = null;    // the module's call in the worker, for scripts that time it
  async function analyse(files) {
    if (files !== null) {
      held = Array.from(files);
      workerHolds = false;
    }
    if (held.length === 0) return null;
    const names = held.map((file) => file.name);
    const id = ++asked;
    setState('busy');
    setStatus(`Reading ${plural(names.length, 'file')}…`);
    try {
      await ready.catch(() => {});  // a start that failed is tried again below
      if (!worker) {
        // One start for every request that finds no worker.
        ready = restarting ??= startWorker().finally(() => { restarting = null; });
        workerHolds = false;
        await ready;
      }
      const started = performance.now();
      const asking = ask(workerHolds ? null : held);
      workerHolds = true;
      const answer = await asking;
      if (id !== asked) return null;
      if (answer.failure) throw new Error(answer.failure);
      const result = answer.result;
      lastCallMs = answer.callMs;
      // A band that does not read leaves the last answer on show.
      ui.bands.toggleAttribute('aria-invalid', !!result.bandFault);
      if (result.bandFault) {
        setStatus(`Bands: ${result.bandFault}`, true);
        setState('band-fault');
        return null;
      }
      if (result.failure) throw new Error(result.failure);
      show(result, names, performance.now() - started);
      setState('done');
      return result;
    } catch (error) {
      if (id !== asked) return null;
      setStatus(`Kelvaran could not read the files: ${error.message}`, true);
      setState('failed');
      return null;
    }
  }

  function download(kind) {
    if (!last) return;
    const base = lastNames.length === 1 ? lastNames[0].replace(/\.[^.]*$/, '') : 'kelvaran-report';
    const choices = {};
    for (const format of optionNamed('--format').choices)
      choices[format.value] = [last.downloads[format.value], `${base}.${format.extension}`, format.type];
    Object.assign(choices, {
      svg: [last.first.svg, `${lastNames[0].replace(/\.[^.]*$/, '')}.svg`, 'image/svg+xml'],
      comparison: [last.comparison, 'comparison.svg', 'image/svg+xml'],
    });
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
    analyse(chosen);
  });
  ui.separator.addEventListener('change', () => analyse(null));
  ui.lenient.addEventListener('change', () => analyse(null));
  ui.bands.addEventListener('change', () => analyse(null));
  ui.drop.addEventListener('dragover', (event) => { event.preventDefault(); ui.drop.classList.add('over'); });
  ui.drop.addEventListener('dragleave', () => ui.drop.classList.remove('over'));
  ui.drop.addEventListener('drop', (event) => {
    event.preventDefault();
    ui.drop.classList.remove('over');
    analyse(event.dataTransfer.files);
  });
  // A file dropped beside the zone is read too, not opened in place of the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    if (!ui.drop.contains(event.target)) analyse(event.dataTransfer.files);
  });
  ui.downloads.addEventListener('click', (event) => {
    const button = event.target.closest && event.target.closest('[data-download]');
    if (button) download(button.dataset.download);
  });

  setState('loading');
  ready.then(() => {
    setState('ready');
    setStatus('Ready: choose or drop one or more REW text exports.');
  }, (error) => {
    setState('failed');
    setStatus(`Kelvaran could not start in this browser: ${error.message}`, true);
  });

  // For scripts that time the page: analyse takes files already in memory
  // ({name, bytes}) too; callMs is the module's last call in the worker.
  // ready is the worker's latest start, not the first.
  // options() is the report tool's option table, as the module gives it.
  window.kelvaran = { get ready() { return ready; }, analyse, result: () => last, callMs: () => lastCallMs,
                      options: () => options };
})();
