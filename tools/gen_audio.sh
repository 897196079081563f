#!/bin/sh
# Makes every sound clip of the game under assets/audio/: voice prompts spoken with espeak-ng,
# music loops and effects synthesised with sox. The output is committed; run this again after
# changing a clip here. Needs espeak-ng and sox (tools/install-deps.sh installs both).
#
#   tools/gen_audio.sh [OUT_DIR]      (default: assets/audio next to this script's folder)
#
# Clips are mono Ogg Vorbis at 22050 Hz. sox runs with -R (repeatable) so the noise-based effects
# come out the same on every run.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../assets/audio"}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

RATE=22050
SOX="sox -R -q"

# enc IN NAME [EFFECTS...]: IN to $out/NAME.ogg, mono, at RATE, with EFFECTS.
enc() {
  in=$1
  name=$2
  shift 2
  $SOX "$in" -r $RATE -c 1 -C 3 "$out/$name.ogg" "$@"
}

# --- voice prompts ----------------------------------------------------------------------------
# say NAME TEXT: the driving instructor's voice, a touch of radio band-pass so it sits over music.
say() {
  espeak-ng -v en-us+m3 -s 150 -p 45 -a 180 -w "$tmp/$1.wav" "$2"
  enc "$tmp/$1.wav" "$1" vol 0.5 highpass 180 lowpass 5000 norm -1 pad 0.05 0.15
}
say vo_good_job "Good job!"
say vo_turn_left "Turn left."
say vo_turn_right "Turn right."
say vo_go "Go!"
say vo_stop "Stop!"
say vo_indicate_left "Switch on your left indicator."
say vo_indicate_right "Switch on your right indicator."
say vo_slow_down "Slow down! Keep under the speed limit."
say vo_stop_at_line "Stop at the line."

# --- music ------------------------------------------------------------------------------------
# voice OUT STEP SOUND NOTE...: one line of notes, each STEP seconds long ("-" is a rest). SOUND is
# a sox synth type (pluck, sine, square, triangle); each note decays within its step.
voice() {
  o=$1
  step=$2
  sound=$3
  shift 3
  list=""
  i=0
  for n in "$@"; do
    f="$tmp/note_$i.wav"
    if [ "$n" = "-" ]; then
      $SOX -n -r $RATE -c 1 "$f" trim 0 "$step"
    else
      $SOX -n -r $RATE -c 1 "$f" synth "$step" "$sound" "$n" fade q 0.005 "$step" 0.08
    fi
    list="$list $f"
    i=$((i + 1))
  done
  # shellcheck disable=SC2086
  $SOX $list "$o"
  rm -f $list
}

# pad OUT SECONDS NOTE...: a soft chord held for SECONDS.
pad() {
  o=$1
  len=$2
  shift 2
  tones=""
  for n in "$@"; do tones="$tones sine $n"; done
  # shellcheck disable=SC2086
  $SOX -n -r $RATE -c 1 "$o" synth "$len" $tones remix - fade h 0.4 "$len" 0.6 vol 0.5
}

# mix OUT IN...: the inputs played together.
mix() {
  o=$1
  shift
  $SOX -m "$@" "$o" norm -3
}

# Menu track (also the mission's in-game track): a calm night-drive loop in A minor, 8 bars of
# 2 s at 120 beats a minute.
voice "$tmp/m_lead.wav" 0.25 pluck \
  A4 - C5 E5 D5 - C5 - B4 - G4 B4 A4 - - - \
  F4 - A4 C5 B4 - A4 - G4 - E4 G4 A4 - - - \
  A4 - C5 E5 G5 - E5 - D5 - B4 D5 C5 - A4 - \
  F4 - A4 C5 E5 - D5 C5 B4 - G4 B4 A4 - - -
voice "$tmp/m_bass.wav" 0.5 triangle \
  A2 A2 E2 E2 F2 F2 G2 G2 A2 A2 E2 E2 F2 F2 E2 E2 \
  A2 A2 G2 G2 F2 F2 G2 G2 F2 F2 G2 G2 E2 E2 A2 A2
for c in "A3 C4 E4" "G3 B3 D4" "F3 A3 C4" "E3 G3 B3"; do
  # shellcheck disable=SC2086
  pad "$tmp/m_pad_$(echo $c | cut -c1-2).wav" 4 $c
done
# Four chords of 4 s: as long as the lead and the bass, so the loop never thins to the pad alone.
$SOX "$tmp/m_pad_A3.wav" "$tmp/m_pad_G3.wav" "$tmp/m_pad_F3.wav" "$tmp/m_pad_E3.wav" "$tmp/m_pad.wav"
mix "$tmp/menu_sound.wav" "$tmp/m_lead.wav" "$tmp/m_bass.wav" "$tmp/m_pad.wav"
enc "$tmp/menu_sound.wav" menu_sound reverb 30 50 60

# A second menu track: the same harmony, slower and without the lead.
voice "$tmp/t_arp.wav" 0.5 sine \
  A3 C4 E4 C4 G3 B3 D4 B3 F3 A3 C4 A3 E3 G3 B3 G3 \
  A3 C4 E4 A4 G3 B3 D4 G4 F3 A3 C4 F4 E3 G3 B3 E4
mix "$tmp/menu_theme.wav" "$tmp/t_arp.wav" "$tmp/m_pad.wav"
enc "$tmp/menu_theme.wav" menu_theme reverb 50 50 80

# Parking track: a tighter, brighter loop in C major, 4 bars of 2 s.
voice "$tmp/p_lead.wav" 0.25 square \
  C5 - E5 G5 - E5 C5 - D5 - F5 A5 - F5 D5 - \
  E5 - G5 B5 - G5 E5 - D5 - B4 G4 C5 - - -
voice "$tmp/p_bass.wav" 0.25 pluck \
  C3 C3 G3 C3 C3 G3 C3 G2 D3 D3 A3 D3 D3 A3 D3 A2 \
  E3 E3 B3 E3 E3 B3 E3 B2 G2 G2 D3 G2 C3 G2 C3 C3
$SOX "$tmp/p_lead.wav" "$tmp/p_lead_q.wav" vol 0.35 lowpass 2500
mix "$tmp/parking_theme.wav" "$tmp/p_lead_q.wav" "$tmp/p_bass.wav"
enc "$tmp/parking_theme.wav" parking_theme reverb 20

# Completion of an off-road delivery: a rising fanfare, played once.
voice "$tmp/c_lead.wav" 0.18 pluck C5 E5 G5 C6 - G5 C6 C6 C6
pad "$tmp/c_pad.wav" 1.62 C4 E4 G4 C5
mix "$tmp/offroad_complete.wav" "$tmp/c_lead.wav" "$tmp/c_pad.wav"
enc "$tmp/offroad_complete.wav" offroad_complete pad 0 0.5 reverb 40 fade q 0 2.12 0.5

# --- ambience and effects ---------------------------------------------------------------------
# City at night: low traffic rumble with a slow swell, 8 s, loops cleanly (fades meet at zero).
$SOX -n -r $RATE -c 1 "$tmp/city.wav" synth 8 brownnoise synth 8 sine amod 0.125 60 \
  lowpass 400 vol 0.6 fade h 0.5 8 0.5
enc "$tmp/city.wav" city_night_loop norm -6

# Truck horn: two detuned sawtooth tones, a second long; the horn source loops it while held.
$SOX -n -r $RATE -c 1 "$tmp/horn.wav" synth 1 sawtooth 220 sawtooth 277 remix - lowpass 1800 \
  overdrive 5 vol 0.5
enc "$tmp/horn.wav" truck_horn norm -3

# Air horn at a finish: a longer, lower chord with a fall at the end.
$SOX -n -r $RATE -c 1 "$tmp/fhorn.wav" synth 1.6 sawtooth 185 sawtooth 233 sawtooth 277 remix - vol 0.6 \
  lowpass 1500 overdrive 8 fade q 0.03 1.6 0.4
enc "$tmp/fhorn.wav" finish_horn norm -3

# Pedestrian crossing signal: a beep every half second, 2 s, looped while walkers cross.
$SOX -n -r $RATE -c 1 "$tmp/beep.wav" synth 0.08 square 2400 fade q 0.005 0.08 0.02 pad 0 0.42
$SOX "$tmp/beep.wav" "$tmp/beep.wav" "$tmp/beep.wav" "$tmp/beep.wav" "$tmp/ped.wav"
enc "$tmp/ped.wav" pedestrian_wait lowpass 4000 norm -6

# UI click: a very short tick.
$SOX -n -r $RATE -c 1 "$tmp/click.wav" synth 0.03 sine 1800 fade q 0.001 0.03 0.025
enc "$tmp/click.wav" click norm -6

# Truck engine at idle, one second that loops; the audio output raises its pitch with engine
# speed. Firing pulses at 30 Hz with their harmonics, and some rumble.
$SOX -n -r $RATE -c 1 "$tmp/eng_a.wav" synth 1 square 30 square 60 sawtooth 90 remix - \
  lowpass 700 vol 0.6
$SOX -n -r $RATE -c 1 "$tmp/eng_b.wav" synth 1 brownnoise lowpass 250 vol 0.5
mix "$tmp/engine.wav" "$tmp/eng_a.wav" "$tmp/eng_b.wav"
enc "$tmp/engine.wav" engine_loop

# Indicator relay: a click and its release, played on each blink.
$SOX -n -r $RATE -c 1 "$tmp/tick_a.wav" synth 0.012 whitenoise vol 0.8 highpass 2000 \
  fade q 0.001 0.012 0.008
$SOX -n -r $RATE -c 1 "$tmp/tick_b.wav" synth 0.012 whitenoise bandpass 1200 400 \
  fade q 0.001 0.012 0.008 pad 0.05 0
$SOX "$tmp/tick_a.wav" "$tmp/tick_b.wav" "$tmp/tick.wav"
enc "$tmp/tick.wav" indicator_tick norm -8

# Air brakes: a hiss that fades out.
$SOX -n -r $RATE -c 1 "$tmp/brake.wav" synth 1.2 pinknoise highpass 2500 fade q 0.02 1.2 0.9
enc "$tmp/brake.wav" brake_hiss norm -6

# Collision: a low thump with a metallic rattle.
$SOX -n -r $RATE -c 1 "$tmp/thump.wav" synth 0.6 sine 70-35 fade q 0.002 0.6 0.55
$SOX -n -r $RATE -c 1 "$tmp/rattle.wav" synth 0.4 whitenoise bandpass 3000 800 \
  fade q 0.002 0.4 0.38 vol 0.4
mix "$tmp/crash.wav" "$tmp/thump.wav" "$tmp/rattle.wav"
enc "$tmp/crash.wav" collision

echo "clips written to $out:"
ls "$out"
