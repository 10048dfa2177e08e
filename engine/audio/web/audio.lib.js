// Web Audio for engine/audio/web/WebAudioBackend.cpp. Each source is a gain node on the
// destination; its clip plays through it, each one-shot through a gain of its own under it.
mergeInto(LibraryManager.library, {
  $HexhordeAudio: {
    context: null,
    clips: {},    // id -> AudioBuffer
    sources: {},  // id -> {gain, clip node or null, playing}
    oneShots: 0,  // one-shots sounding now
    source: function(id) {
      var s = HexhordeAudio.sources[id];
      if (!s) {
        var gain = HexhordeAudio.context.createGain();
        gain.connect(HexhordeAudio.context.destination);
        s = HexhordeAudio.sources[id] = {gain: gain, node: null, playing: false, shots: []};
      }
      return s;
    },
    stopNode: function(node) {
      try {
        node.onended = null;
        node.stop();
      } catch (e) {
      }
      node.disconnect();
    },
  },

  hexhorde_audio_open__deps: ['$HexhordeAudio'],
  hexhorde_audio_open: function() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
      HexhordeAudio.context = new Context();
    } catch (e) {
      return 0;
    }
    // Browsers start the context suspended until the player does something on the page.
    var resume = function() {
      var context = HexhordeAudio.context;
      if (context.state == 'running') {
        ['touchend', 'mousedown', 'keydown'].forEach(function(type) {
          window.removeEventListener(type, resume, true);
        });
        return;
      }
      context.resume();
    };
    ['touchend', 'mousedown', 'keydown'].forEach(function(type) {
      window.addEventListener(type, resume, true);
    });
    return 1;
  },

  hexhorde_audio_clip__deps: ['$HexhordeAudio'],
  hexhorde_audio_clip: function(clip, samples, frames, channels, rate) {
    var buffer = HexhordeAudio.context.createBuffer(channels, Math.max(frames, 1), rate);
    var interleaved = HEAPF32.subarray(samples >> 2, (samples >> 2) + frames * channels);
    for (var c = 0; c < channels; ++c) {
      var data = buffer.getChannelData(c);
      for (var i = 0; i < frames; ++i) data[i] = interleaved[i * channels + c];
    }
    HexhordeAudio.clips[clip] = buffer;
  },

  hexhorde_audio_play__deps: ['$HexhordeAudio'],
  hexhorde_audio_play: function(source, clip, loop) {
    var s = HexhordeAudio.source(source);
    if (s.node) HexhordeAudio.stopNode(s.node);
    var node = HexhordeAudio.context.createBufferSource();
    node.buffer = HexhordeAudio.clips[clip];
    node.loop = !!loop;
    node.connect(s.gain);
    node.onended = function() {
      if (s.node === node) {
        s.node = null;
        s.playing = false;
      }
    };
    s.node = node;
    s.playing = true;
    node.start();
  },

  hexhorde_audio_one_shot__deps: ['$HexhordeAudio'],
  hexhorde_audio_one_shot: function(source, clip, scale, maxPlaying) {
    // Before the context runs they would all sound at once when it does: dropped, as are the
    // newest ones when every voice is busy.
    if (HexhordeAudio.context.state != 'running' || HexhordeAudio.oneShots >= maxPlaying) return;
    var s = HexhordeAudio.source(source);
    var gain = HexhordeAudio.context.createGain();
    gain.gain.value = scale;
    gain.connect(s.gain);
    var node = HexhordeAudio.context.createBufferSource();
    node.buffer = HexhordeAudio.clips[clip];
    node.connect(gain);
    var shot = {node: node, gain: gain};
    s.shots.push(shot);
    HexhordeAudio.oneShots++;
    node.onended = function() {
      HexhordeAudio.oneShots--;
      gain.disconnect();
      var at = s.shots.indexOf(shot);
      if (at >= 0) s.shots.splice(at, 1);
    };
    node.start();
  },

  hexhorde_audio_stop__deps: ['$HexhordeAudio'],
  hexhorde_audio_stop: function(source) {
    var s = HexhordeAudio.sources[source];
    if (!s) return;
    if (s.node) HexhordeAudio.stopNode(s.node);
    s.node = null;
    s.playing = false;
    s.shots.forEach(function(shot) {
      HexhordeAudio.stopNode(shot.node);
      shot.gain.disconnect();
      HexhordeAudio.oneShots--;
    });
    s.shots = [];
  },

  hexhorde_audio_volume__deps: ['$HexhordeAudio'],
  hexhorde_audio_volume: function(source, volume) { HexhordeAudio.source(source).gain.gain.value = volume; },

  hexhorde_audio_playing__deps: ['$HexhordeAudio'],
  hexhorde_audio_playing: function(source) {
    var s = HexhordeAudio.sources[source];
    return s && s.playing ? 1 : 0;
  },

  hexhorde_audio_release__deps: ['$HexhordeAudio', 'hexhorde_audio_stop'],
  hexhorde_audio_release: function(source) {
    var s = HexhordeAudio.sources[source];
    if (!s) return;
    _hexhorde_audio_stop(source);
    s.gain.disconnect();
    delete HexhordeAudio.sources[source];
  },
});
