// Runs an entry's DOS program in its page: the Run button starts the browser's DOS emulator
// (js-dos, in this folder) over the issue's files as drive C:, with the command line the page
// holds; the Stop button stops it again. Opened from a file, the
// page cannot run it (a browser loads no WebAssembly from file://) and keeps the still picture.
(function () {
  'use strict';
  let issueFiles = null;

  // The issue's archive, fetched once for every run on the page.
  function IssueFiles() {
    if (issueFiles === null) {
      issueFiles = fetch('issue.zip').then(function (response) {
        if (!response.ok) throw new Error('issue.zip: ' + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) { return new Uint8Array(bytes); });
      issueFiles.catch(function () { issueFiles = null; });
    }
    return issueFiles;
  }

  function Prepare(section) {
    const start = section.querySelector('button.start');
    const stop = section.querySelector('button.stop');
    const place = section.querySelector('.dos');
    // What the run is doing, told beside the buttons (and to a screen reader).
    const status = document.createElement('span');
    status.className = 'status';
    status.setAttribute('role', 'status');
    stop.after(status);
    let player = null;

    function Show(state, text) {
      section.dataset.state = state;
      status.textContent = text;
    }

    function End() {
      if (player !== null) {
        const ending = player;
        player = null;
        ending.stop().catch(function () {});
      }
      place.replaceChildren();
      stop.hidden = true;
      start.hidden = false;
      Show('stopped', '');
    }

    if (location.protocol === 'file:') {
      start.disabled = true;
      Show('needs-http', 'Sidan är öppnad från en fil: programmet kan bara köras när webbplatsen hämtas över HTTP.');
      return;
    }
    start.addEventListener('click', function () {
      start.hidden = true;
      stop.hidden = false;
      Show('loading', 'Startar …');
      IssueFiles().then(function (bundle) {
        if (stop.hidden) return;  // stopped while the archive came
        const screen = document.createElement('div');
        screen.className = 'player';
        place.replaceChildren(screen);
        player = Dos(screen, {
          dosboxConf: section.dataset.conf,
          initFs: bundle,
          pathPrefix: './',
          kiosk: true,
          autoStart: true,
          noCloud: true,
          autoSave: false,
          renderAspect: '4/3',
          renderBackend: 'canvas',
          imageRendering: 'pixelated',
          onEvent: function (event) {
            if (event === 'ci-ready' && player !== null) Show('running', 'Kör. Tangenterna går till DOS.');
          },
        });
      }).catch(function (error) {
        End();
        Show('failed', 'Programmet kunde inte startas: ' + error.message);
      });
    });
    stop.addEventListener('click', End);
  }

  document.querySelectorAll('section.run').forEach(Prepare);
})();
