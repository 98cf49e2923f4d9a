#!/usr/bin/env bash
# Measures the program on generated data at a real firm's scale (scale L: 50,000
# customers, 20,000 products, 200,000 invoices with 1,000,000 items) against an empty
# database, and writes the table to docs/BENCHMARKS.md. Not part of CI: it takes minutes.
#   scripts/bench.sh            (RUNS=5 by default; BUILD_DIR=build)
#   BENCH_XL=1 scripts/bench.sh (the steps from outside on scale XL as well: 500,000
#                                customers; generating it takes an hour or more)
# The generated databases are kept in $BUILD_DIR/bench and reused by later runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-build}
runs=${RUNS:-5}
bench=$root/$build/bench
mkdir -p "$bench"

[ -x "$build/merovix" ] || scripts/build.sh
[ -f "$bench/L.fdb" ] || "$build/merovix" --generate-data "$bench/L.fdb" --scale L
if [ ! -f "$bench/vazio.fdb" ]; then
  # Empty but for the one company the program asks for at its first start.
  "$build/merovix" --create-database "$bench/vazio.fdb"
  echo "insert into empresas (nome) values ('EMPRESA'); commit;" | isql-fb -q -user SYSDBA "$bench/vazio.fdb"
fi

# One program folder per database: the program reads config.ini beside itself, and the
# backup packs the database folder (line 3), which holds only that database.
for base in L vazio; do
  dir=$bench/prog-$base
  rm -rf "$dir" && mkdir -p "$dir/dados" "$dir/trabalho"
  cp "$build/merovix" "$dir/"
  cp "$bench/$base.fdb" "$dir/dados/"
  printf '%s\n%s\n%s\n' "$dir/dados/$base.fdb" "$dir/trabalho/" "$dir/dados/" > "$dir/config.ini"
  for r in $(seq 1 "$runs"); do
    echo "$base: run $r of $runs" >&2
    MEROVIX_BENCH="$dir/run$r.tsv" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$dir/merovix" >/dev/null 2>&1
    # The statements each report ran, by isql-fb on the same file right after: the
    # server's own time (its "Elapsed time", rows fetched and printed) beside the program's.
    : > "$dir/run$r.isql.tsv"
    for script in "$dir/run$r.tsv.r"*.sql; do
      [ -f "$script" ] || continue
      n=${script##*.r}; n=${n%.sql}
      ms=$(isql-fb -q -user SYSDBA "$dir/dados/$base.fdb" -i "$script" 2>/dev/null |
           awk '/^Elapsed time=/ { s += $3 } END { printf "%.2f", s * 1000 }')
      printf 'relatório %s: isql\t%s\n' "$n" "$ms" >> "$dir/run$r.isql.tsv"
    done
  done
done

# The same work as the clerk meets it, from outside the program: under Xvfb with a window
# manager, keys and clicks sent with xdotool, from each key to the main thread going idle
# (scripts/bench_fora.py). BENCH_DISPLAY picks a free display (99 by default); without
# Xvfb, openbox or xdotool this part is left out.
display=${BENCH_DISPLAY:-99}
if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null; then
  Xvfb ":$display" -screen 0 1600x1000x24 >/dev/null 2>&1 & xvfb=$!
  sleep 1
  DISPLAY=":$display" openbox >/dev/null 2>&1 & wm=$!
  sleep 1
  escalas=L
  if [ -n "${BENCH_XL:-}" ]; then
    [ -f "$bench/XL.fdb" ] || "$build/merovix" --generate-data "$bench/XL.fdb" --scale XL
    dir=$bench/prog-XL
    rm -rf "$dir" && mkdir -p "$dir/dados" "$dir/trabalho"
    cp "$build/merovix" "$dir/"
    cp "$bench/XL.fdb" "$dir/dados/"
    printf '%s\n%s\n%s\n' "$dir/dados/XL.fdb" "$dir/trabalho/" "$dir/dados/" > "$dir/config.ini"
    escalas="L XL"
  fi
  for base in $escalas; do
    dir=$bench/prog-$base
    # An invoice number whose invoices all belong to customers at the far end of the list.
    BENCH_NOTA_FIM=$(echo "select first 1 n.num_nota from notas n join clientes c on c.cod_cliente = n.cod_cliente
      group by n.num_nota order by min(c.nome) desc;" | isql-fb -q -user SYSDBA "$dir/dados/$base.fdb" |
      awk 'NF == 1 && $1 ~ /^[0-9]+$/ { print $1 }')
    export BENCH_NOTA_FIM
    : > "$dir/fora.tsv"
    for steps in scripts/bench_fora/*.tsv; do
      echo "outside, $base: $(basename "$steps" .tsv)" >&2
      python3 scripts/bench_fora.py "$dir" "$display" "$dir/fora.tsv" "$steps" "$runs"
    done
    uptime > "$dir/fora.carga"
  done
  kill "$wm" "$xvfb"
fi

python3 - "$bench" "$runs" > docs/BENCHMARKS.md <<'EOF'
import statistics, sys, datetime, platform, os, subprocess
bench, runs = sys.argv[1], int(sys.argv[2])
def read(base):
    figures = {}
    order = []
    for r in range(1, runs + 1):
        path = f"{bench}/prog-{base}/run{r}.tsv"
        if not os.path.exists(path):
            continue
        lines = list(open(path, encoding="utf-8"))
        if os.path.exists(f"{bench}/prog-{base}/run{r}.isql.tsv"):
            lines += list(open(f"{bench}/prog-{base}/run{r}.isql.tsv", encoding="utf-8"))
        for line in lines:
            name, value = line.rstrip("\n").split("\t")
            if name not in figures:
                order.append(name)
            figures.setdefault(name, []).append(float(value))
    return order, figures
def fora(base):
    path = f"{bench}/prog-{base}/fora.tsv"
    figures = {}
    order = []
    if os.path.exists(path):
        for line in open(path, encoding="utf-8"):
            name, value = line.rstrip("\n").split("\t")
            if name not in figures:
                order.append(name)
            figures.setdefault(name, []).append(float(value))
    return order, figures
order, big = read("L")
_, empty = read("vazio")
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
print("# Benchmarks\n")
print(f"Measured {datetime.date.today().isoformat()} by `scripts/bench.sh` on {cpu}, {os.cpu_count()} cores,")
print(f"{platform.system()} {platform.release()}; {runs} runs of the program on each database.")
print("Scale L: 50,000 customers, 20,000 products, 200,000 sales invoices with about 1,000,000")
print("items, 100,000 sales orders, 20,000 purchase invoices (`merovix --generate-data ... --scale L`).\n")
print("Each run starts the program under the offscreen platform, waits for the main window to be")
print("usable and times, inside the program: the start (process start to usable window, from the")
print("kernel's clock of the process), every list frame shown (its statement, \"Total:\" and the first")
print("page of rows) and one search in it (a name in registries, a number in documents), every lookup")
print("list reopened with a model bound to it, as an open form has (\"consulta\"; a list longer than")
print("2,000 rows is counted and then read a window at a time as shown), the same for a long list")
print("followed by finding the row of its last key (\"chave no fim\": what a form pays to show an")
print("invoice's customer from the far end), an invoice of 30 items (items entered with their stock movements, the")
print("confirmation with its commit, the deletion), and a backup of the database folder to ZIP.")
print("Memory is the resident peak (VmHWM) in kB. Times in milliseconds; min and median over the runs.\n")
print("| Figure | L min | L median | empty min | empty median |")
print("|---|---:|---:|---:|---:|")
def fmt(v):
    return f"{v:,.1f}" if v is not None else "-"
for name in [n for n in order if not n.startswith("relatório")]:
    b = big.get(name, [])
    e = empty.get(name, [])
    print(f"| {name} | {fmt(min(b) if b else None)} | {fmt(statistics.median(b) if b else None)} |"
          f" {fmt(min(e) if e else None)} | {fmt(statistics.median(e) if e else None)} |")

print("\n## Reports on L\n")
print("Each report run on parameters suited to the data (the last day with sales, the month")
print("before it, its busiest customer, the first company): \"dados\" is the statements and the")
print("rows built from them, what the program needs before it can lay out the pages; \"isql\" is")
print("the sum of the \"Elapsed time\" isql-fb gives for the same statements, with the same")
print("parameters, on the same file, run right after the program (it fetches and prints every")
print("row); the ratio is dados / isql. \"páginas\" is the layout, after which the preview shows")
print("(it paints only the pages in sight); \"PDF\" the writing of every page to a file. Medians.\n")
print("| Report | dados | isql | ratio | páginas | PDF | pages |")
print("|---|---:|---:|---:|---:|---:|---:|")
numbers = sorted({n.split(":")[0].split()[1] for n in big if n.startswith("relatório")},
                 key=lambda n: (int(n.rstrip("r")), n))
def med(name):
    v = big.get(name, [])
    return statistics.median(v) if v else None
for n in numbers:
    dados, isql = med(f"relatório {n}: dados"), med(f"relatório {n}: isql")
    ratio = f"{dados / isql:.2f}" if dados is not None and isql else "-"
    pages = med(f"relatório {n}: número de páginas")
    print(f"| {n} | {fmt(dados)} | {fmt(isql)} | {ratio} | {fmt(med(f'relatório {n}: páginas'))} |"
          f" {fmt(med(f'relatório {n}: PDF'))} | {int(pages) if pages is not None else '-'} |")
fora_order, fora_L = fora("L")
_, fora_XL = fora("XL")
if fora_order:
    def carga(base):
        arq = f"{bench}/prog-{base}/fora.carga"
        return open(arq).read().strip() if os.path.exists(arq) else "?"
    print("\n## From outside the program, on L" + (" and XL" if fora_XL else "") + "\n")
    print("The program under Xvfb and openbox, keys and clicks sent with xdotool, each timed from")
    print("the moment xdotool is started until the program's main thread has used no CPU for 150 ms")
    print("(its time on a CPU read from /proc/PID/task/PID/schedstat), the last CPU use being the")
    print("end; so building, events and painting count, and xdotool's own start (a few ms) too.")
    print(f"{runs} runs of each sequence (scripts/bench_fora/*.tsv). Load at the end of the L runs: {carga('L')}.")
    if fora_XL:
        print(f"Scale XL (500,000 customers, 50,000 products, 1,000,000 invoices): load at the end: {carga('XL')}.")
    print()
    if fora_XL:
        print("| Action | L min | L median | L max | XL min | XL median | XL max |")
        print("|---|---:|---:|---:|---:|---:|---:|")
    else:
        print("| Action | min | median | max |")
        print("|---|---:|---:|---:|")
    for name in fora_order:
        cols = []
        for v in [fora_L[name]] + ([fora_XL.get(name, [])] if fora_XL else []):
            cols += [fmt(min(v)), fmt(statistics.median(v)), fmt(max(v))] if v else ["-"] * 3
        print(f"| {name[6:]} | " + " | ".join(cols) + " |")
EOF
echo "docs/BENCHMARKS.md written" >&2
