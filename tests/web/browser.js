// Debian's Chromium, headless, driven by puppeteer-core: a fresh profile,
// and none of the background connections a closed network refuses.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const repo = path.resolve(__dirname, '../..');
const pageUrl = 'file://' + path.join(process.env.KELVARAN_WEB_BUILD || path.join(repo, 'build-web'), 'index.html');

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvaran-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    // Chromium's sandbox refuses to start as root, and only there is it turned off.
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--lang=en-US'],
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// The page, opened from file:// and ready; every request it makes is kept,
// so that a test can check it made none beyond its own files.
async function openPage(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(pageUrl);
  await page.waitForSelector('body[data-state=ready]', { timeout: 30000 });
  return { page, requests, problems };
}

// Chooses files through #files and waits for the page's answer; chosen()
// runs once they are chosen, before the answer.
async function choose(page, paths, chosen) {
  await page.evaluate(() => { document.body.dataset.state = 'waiting'; });
  const input = await page.$('#files');
  await input.uploadFile(...paths);
  if (chosen) await chosen();
  await page.waitForSelector('body[data-state=done], body[data-state=failed]', { timeout: 60000 });
  return page.evaluate(() => window.kelvaran.result());
}

module.exports = { launch, openPage, choose, pageUrl, repo };
