#!/bin/bash
# The whole-process decode against GMime 3: each program starts, reads every
# mail file of a generated corpus of Japanese mail (most of its bytes base64
# attachments of 1-5 MB), decodes it for display and writes the text out.
# Both run pinned to the same processor, alternated (which goes first swaps
# each round). The headline is the median of the per-round ratios (each
# round's two runs taken one after the other, so a busy moment weighs on
# both), wall-clock and CPU; the ratio of the medians follows as a second
# figure, and the machine's load is printed beside them.
#
# Usage: bench/decode/decode-against-gmime.sh [BUILD] [MAILS] [ROUNDS]
#   BUILD   a Release build with -DTARUVO_BENCH=ON (default build-bench)
#   MAILS   mails in the corpus (default 2000; 20000 make about 1.27 GB)
#   ROUNDS  rounds of each program (default 5)
# TARUVO_DECODE_CORPUS names the corpus folder (default in $TMPDIR, kept
# for the next run), TARUVO_BENCH_CPU the processor (default the last one).
set -euo pipefail

build=${1:-build-bench}
mails=${2:-2000}
rounds=${3:-5}
corpus=${TARUVO_DECODE_CORPUS:-${TMPDIR:-/tmp}/taruvo-decode-corpus-$mails}
cpu=${TARUVO_BENCH_CPU:-$(($(nproc) - 1))}
ours=$build/bench/DecodeMailFiles
gmime=$build/bench/GMimeDecodeMailFiles
for program in "$ours" "$gmime" "$build/bench/MakeJapaneseMailCorpus"; do
  if [[ ! -x $program ]]; then
    echo "$program is missing: build $build with -DTARUVO_BENCH=ON first" >&2
    exit 1
  fi
done

"$build/bench/MakeJapaneseMailCorpus" "$corpus" "$mails"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of a program: "wall cpu" in seconds on stdout.
run() {
  local program=$1 out=$2
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f '%U %S' -o "$work/cpu" taskset -c "$cpu" "$program" "$corpus" "$out"
  end=$EPOCHREALTIME
  read -r user system <"$work/cpu"
  echo "$(echo "$end - $start" | bc -l) $(echo "$user + $system" | bc -l)"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors; both pinned to processor $cpu"
# Once each unmeasured: the corpus in the page cache, the programs loaded.
run "$ours" "$work/ours.txt" >/dev/null
run "$gmime" "$work/gmime.txt" >/dev/null
: >"$work/ours"
: >"$work/gmime"
: >"$work/wall-ratios"
: >"$work/cpu-ratios"
for ((round = 1; round <= rounds; round++)); do
  if ((round % 2)); then
    o=$(run "$ours" "$work/ours.txt"); g=$(run "$gmime" "$work/gmime.txt")
  else
    g=$(run "$gmime" "$work/gmime.txt"); o=$(run "$ours" "$work/ours.txt")
  fi
  echo "$o" >>"$work/ours"
  echo "$g" >>"$work/gmime"
  read -r ow oc <<<"$o"
  read -r gw gc <<<"$g"
  echo "$gw / $ow" | bc -l >>"$work/wall-ratios"
  echo "$gc / $oc" | bc -l >>"$work/cpu-ratios"
  printf 'round %d: ours %.3f s (CPU %.2f s), GMime %.3f s (CPU %.2f s): %.2fx (CPU %.2fx)\n' "$round" $o $g \
    "$(tail -1 "$work/wall-ratios")" "$(tail -1 "$work/cpu-ratios")"
done
ours_wall=$(cut -d' ' -f1 "$work/ours" | median)
gmime_wall=$(cut -d' ' -f1 "$work/gmime" | median)
ours_cpu=$(cut -d' ' -f2 "$work/ours" | median)
gmime_cpu=$(cut -d' ' -f2 "$work/gmime" | median)
corpus_mb=$(du -sm "$corpus" | cut -f1)
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%s mails, %s MB, %d rounds: GMime (charset modules loaded) takes %.2fx our time (median of the per-round ratios; CPU %.2fx)\n' \
  "$mails" "$corpus_mb" "$rounds" "$(median <"$work/wall-ratios")" "$(median <"$work/cpu-ratios")"
printf 'medians: ours %.3f s, GMime %.3f s: ratio of the medians %.2fx (CPU %.2fx)\n' \
  "$ours_wall" "$gmime_wall" "$(echo "$gmime_wall / $ours_wall" | bc -l)" "$(echo "$gmime_cpu / $ours_cpu" | bc -l)"
