// The page's own words in each edition, keyed as the translation table of docs/english.md
// keys them, and the choice of the edition: &lang=ms (the default) or &lang=en in the address.
// The shell carries this script inline in its head, so that the title and the language are
// right before anything shows; `zelvoraPage.show()` at the end of the body puts the words into
// the elements that name a key (data-text: the element's text, data-label: its aria-label), and
// builds the switch that starts the page again in the other edition. The page's script reads
// its words through `zelvoraPage.text(key)`.
//
// An address naming another language runs the Malay edition and says so in both languages; its
// text is shown as text, never passed to the program.
//
// Each text is written whole, in its own characters, as its row in docs/english.md has it, so
// that a search of the sources finds it.
(function () {
  'use strict';
  const texts = {
    ms: {
      'shell.page.title': 'zelvora: Graviti',
      'shell.page.description': 'Perisian kursus graviti: tutorial, simulasi, kuiz dan helaian formula',
      'shell.canvas.label': 'Skrin perisian kursus',
      'shell.loading': 'Memuatkan perisian kursus…',
      'shell.ended': 'Perisian kursus telah ditutup',
      'shell.ended.code': ' (kod ',
      'shell.script.ended': 'Skrip ‘%s’ tamat',
      'shell.again': 'Mula semula',
      'shell.load.failed': 'Perisian kursus tidak dapat dimuatkan.',
      'shell.failed': 'Perisian kursus tidak dapat dimulakan.',
      'shell.failed.why': 'Fail datanya tidak dapat dibaca dari cakera: buka zelvora-single.html, ',
      'shell.failed.why2': 'atau letakkan folder ini pada pelayan web.',
      'shell.pad.label': 'Papan nombor',
      'shell.pad.erase': 'Padam',
      'shell.hint': 'Papan kekunci dan tetikus seperti pada PC; F10 menyimpan gambar skrin. Sentuh: ketik untuk klik, seret satu jari, tekan lama atau seret dua jari untuk butang kanan.',
      'shell.lang.label': 'Bahasa',
      'shell.lang.unknown': 'Bahasa ‘%s’ tiada: perisian kursus dibuka dalam Bahasa Melayu.',
      'shell.lms.unsent': 'Platform pembelajaran tidak menerima markah kuiz daripada halaman ini. Untuk merekodkan markah, buka aktiviti ini semula dari platform.',
    },
    en: {
      'shell.page.title': 'zelvora: Gravitation',
      'shell.page.description': 'Gravitation courseware: tutorial, simulation, quiz and formula sheet',
      'shell.canvas.label': 'Courseware screen',
      'shell.loading': 'Loading the courseware…',
      'shell.ended': 'The courseware has closed',
      'shell.ended.code': ' (code ',
      'shell.script.ended': 'Script ‘%s’ ended',
      'shell.again': 'Start again',
      'shell.load.failed': 'The courseware could not be loaded.',
      'shell.failed': 'The courseware could not be started.',
      'shell.failed.why': 'Its data files cannot be read from the disk: open zelvora-single.html, ',
      'shell.failed.why2': 'or put this folder on a web server.',
      'shell.pad.label': 'Number pad',
      'shell.pad.erase': 'Erase',
      'shell.hint': 'Keyboard and mouse as on a PC; F10 saves a screen shot. Touch: tap to click, drag with one finger, press and hold or drag with two fingers for the right button.',
      'shell.lang.label': 'Language',
      'shell.lang.unknown': 'There is no language ‘%s’: the courseware opens in Malay.',
      'shell.lms.unsent': 'The learning platform is not taking the quiz marks from this page. To have them recorded, open the activity again from the platform.',
    },
  };
  // Each edition by the name of the address, the switch's short name and the language's own name.
  const editions = [
    { lang: 'ms', short: 'BM', name: 'Bahasa Melayu' },
    { lang: 'en', short: 'EN', name: 'English' },
  ];
  const defaultLang = 'ms';
  // As much of an unknown name as the notice repeats.
  const kShownChars = 24;

  // An empty value names nothing, as if it were not there.
  const asked = new URLSearchParams(location.search).getAll('lang').filter(a => a.trim() !== '');
  let lang = defaultLang;
  let unknown = null; // the address's name when it names no edition
  if (asked.length > 0) {
    const name = asked[asked.length - 1].trim().toLowerCase();
    const edition = editions.find(e => e.lang === name);
    if (edition && asked.every(a => a.trim().toLowerCase() === name)) lang = edition.lang;
    else unknown = asked.join(', ');
  }

  function text(key, arg, inLang) {
    const table = texts[inLang || lang];
    if (!Object.prototype.hasOwnProperty.call(table, key)) throw new Error('the page has no text ' + key);
    return arg === undefined ? table[key] : table[key].replace('%s', arg);
  }

  // The same address in another edition: every other parameter kept.
  function addressIn(other) {
    const url = new URL(location.href);
    url.searchParams.set('lang', other);
    return url.href;
  }

  function buildSwitch(box) {
    box.textContent = '';
    editions.forEach((e, i) => {
      if (i > 0) {
        const bar = document.createElement('span');
        bar.textContent = '|';
        bar.setAttribute('aria-hidden', 'true');
        box.appendChild(bar);
      }
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = e.short;
      b.lang = e.lang;
      b.dataset.lang = e.lang;
      b.setAttribute('aria-label', e.name);
      const current = e.lang === lang;
      b.setAttribute('aria-pressed', current ? 'true' : 'false');
      if (!current) {
        b.addEventListener('click', () => {
          // The page's own script may have something to hand over to the next page first.
          if (window.zelvoraPage.beforeSwitch) window.zelvoraPage.beforeSwitch();
          location.assign(addressIn(e.lang));
        });
      }
      box.appendChild(b);
    });
  }

  function show() {
    for (const el of document.querySelectorAll('[data-text]')) el.textContent = text(el.dataset.text);
    for (const el of document.querySelectorAll('[data-label]')) el.setAttribute('aria-label', text(el.dataset.label));
    const box = document.getElementById('lang');
    if (box) buildSwitch(box);
    const notice = document.getElementById('notice');
    if (notice && unknown !== null) {
      const shown = unknown.length > kShownChars ? unknown.slice(0, kShownChars) + '…' : unknown;
      notice.textContent = '';
      // Said in every edition's words: whoever followed the link reads one of them.
      for (const e of editions) {
        const line = document.createElement('span');
        line.lang = e.lang;
        line.textContent = text('shell.lang.unknown', shown, e.lang);
        notice.appendChild(line);
      }
      notice.hidden = false;
      console.warn('zelvora: no edition for lang=' + JSON.stringify(unknown) + '; the Malay edition runs');
    }
  }

  document.documentElement.lang = lang;
  document.title = text('shell.page.title');
  const description = document.querySelector('meta[name="description"]');
  if (description) description.content = text('shell.page.description');

  window.zelvoraPage = { lang, defaultLang, unknown, text, show, addressIn };
})();
