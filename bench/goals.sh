#!/usr/bin/env bash
# The whole-process speed goals, each a ratio measured side by side in alternating runs
# (bench_pair): virda-render against /bin/true for the cost of starting a process, against
# an 8 KB dd of the same file for reading, against its own --info for drawing; the viewer's
# redraw from bench_viewer. Prints a Markdown table for bench/README.md.
#
#   bench/goals.sh [BUILD [SCRATCH]]     (defaults: build, /tmp/virda-goals)
#
# The large drawings are written by bench_make_drawing into SCRATCH (never into the
# checkout), each in a folder of its own because virda-render lists the drawing's folder to
# find its DOS name. RUNS (default 9) sets the counted runs of each pair; ROWS, a regular
# expression, keeps only the goals it matches (ROWS=^--info: the --info rows alone).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
scratch=${2:-/tmp/virda-goals}
runs=${RUNS:-9}
corpus=${CORPUS:-$here/../shared/corpus}
tool=$build/virda-render
pair=$build/bench/bench_pair
for p in "$tool" "$pair" "$build/bench/bench_make_drawing" "$build/bench/bench_viewer"; do
    [ -x "$p" ] || { echo "goals: $p is missing (build the benchmarks first)" >&2; exit 2; }
done
mkdir -p "$scratch/out"

# make NAME KIND AMOUNT: SCRATCH/NAME/NAME.DWG, written once.
drawing() {
    local f="$scratch/$1/$1.DWG"
    if [ ! -f "$f" ]; then
        mkdir -p "$scratch/$1"
        "$build/bench/bench_make_drawing" "$2" "$3" "$f" >/dev/null
    fi
    echo "$f"
}
mix1=$(drawing MIX1 mixed 1)
mix10=$(drawing MIX10 mixed 10)
mix100=$(drawing MIX100 mixed 100)
lines=$(drawing LINES lines 1000000)
arcs=$(drawing ARCS arcs 1000000)
# A drawing of 3.6 KB from the corpus, else the bundled sample.
small=$corpus/dwg/michal-josef-spacek__CAD-Format-DWG-AC1009/t/data/entity/polyline/PL1.DWG
[ -f "$small" ] || small=$here/data/samples/SAMPLE.DWG

peak_max=0
# row GOAL TARGET -- A... --vs B...: one line of the table.
row() {
    local goal=$1 target=$2
    shift 3
    [[ -z ${ROWS:-} || $goal =~ $ROWS ]] || return 0
    local out
    if ! out=$("$pair" -n "$runs" "$@"); then
        printf '| %s | failed | | | %s | |\n' "$goal" "$target"
        return 0
    fi
    local a b r lo hi ap bp
    a=$(sed -E 's/.*a_wall=([^ ]+).*/\1/' <<<"$out")
    b=$(sed -E 's/.*b_wall=([^ ]+).*/\1/' <<<"$out")
    r=$(sed -E 's/.* wall_ratio=([^ ]+).*/\1/' <<<"$out")
    lo=$(sed -E 's/.*wall_ratio_min=([^ ]+).*/\1/' <<<"$out")
    hi=$(sed -E 's/.*wall_ratio_max=([^ ]+).*/\1/' <<<"$out")
    ap=$(sed -E 's/.*a_peak=([^ ]+).*/\1/' <<<"$out")
    peak_max=$(awk -v a="$ap" -v m="$peak_max" 'BEGIN { print (a > m) ? a : m }')
    printf '| %s | %s ms | %s ms | **%s** (%s-%s) | %s | %s MiB |\n' \
        "$goal" "$a" "$b" "$r" "$lo" "$hi" "$target" "$ap"
}

corpus_files=()
if [ -d "$corpus" ]; then
    while IFS= read -r -d '' f; do corpus_files+=("$f"); done \
        < <(find "$corpus" -iname '*.dwg' -print0 | sort -z)
fi
# sh -c 'for f; do CMD "$f"; done' runs CMD once a drawing, output thrown away.
each='p=$1; shift; for f; do "$p" --info "$f" >/dev/null 2>&1; done'

echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores, $(uname -sr)," \
    "$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'); medians of $runs alternating pairs."
echo
echo '| goal | Virda | reference | ratio (min-max) | target | Virda peak |'
echo '|---|---|---|---|---|---|'
row "--info, 3.6 KB drawing / /bin/true" "<= 1.7" -- "$tool" --info "$small" --vs /bin/true
row "640x480 render, 3.6 KB drawing / /bin/true" "<= 1.7" -- \
    "$tool" --size 640x480 "$small" -o "$scratch/out/small.png" --vs /bin/true
if [ ${#corpus_files[@]} -gt 0 ]; then
    row "--info, the ${#corpus_files[@]} corpus drawings one process each / /bin/true each" "<= 1.7" -- \
        sh -c "$each" sh "$tool" "${corpus_files[@]}" --vs sh -c "$each" sh /bin/true "${corpus_files[@]}"
fi
for f in "$mix1" "$mix10" "$mix100"; do
    mb=$(( $(stat -c %s "$f") / 1048576 ))
    row "--info, $mb MB mixed / 8 KB dd" "<= 1.3" -- \
        "$tool" --info "$f" --vs dd if="$f" of=/dev/null bs=8k
done
row "1920x1080 render, 100 MB mixed / its --info" "<= 4" -- \
    "$tool" --size 1920x1080 "$mix100" -o "$scratch/out/mix100.png" --vs "$tool" --info "$mix100"
row "1920x1080 render, 1M large circles and arcs / 1M lines" "<= 2" -- \
    "$tool" --size 1920x1080 "$arcs" -o "$scratch/out/arcs.png" \
    --vs "$tool" --size 1920x1080 "$lines" -o "$scratch/out/lines.png"
echo
echo "Peak memory of Virda over these runs: $peak_max MiB (target: under 16 MiB)."
[[ -z ${ROWS:-} || viewer =~ $ROWS ]] || exit 0
echo
echo '| viewer redraw of 100,000 lines | time | target |'
echo '|---|---|---|'
"$build/bench/bench_viewer" --benchmark_filter='viewer_redraw_lines/display:(6|8)/' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/_median/ {
        size = ($1 ~ /display:6/) ? "1024x768" : "1920x1080";
        target = ($1 ~ /display:6/) ? "< 50 ms" : "< 80 ms";
        printf "| %s | **%s ms** | %s |\n", size, $2, target }'
