# SPDX-License-Identifier: MIT
# The bench's samples, one line "figure side value" each, and what the
# tables make of them: stats(figure, side, out) gives out["n"], out["med"]
# and out["max"] of that side's values. Read before a table's own program:
#   awk -f bench/samples.awk -f /dev/stdin SAMPLES <<'AWK' ... AWK
{ key = $1 SUBSEP $2; count[key]++; value[key, count[key]] = $3 }
function median(list, n,    i, j, t, a) {
    for (i = 1; i <= n; i++) a[i] = list[i]
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function maximum(list, n,    i, m) { m = list[1]; for (i = 2; i <= n; i++) if (list[i] > m) m = list[i]; return m }
function stats(fig, side, out,    n, i, l) {
    n = count[fig, side]
    if (!n) { out["n"] = 0; return }
    for (i = 1; i <= n; i++) l[i] = value[fig, side, i]
    out["n"] = n; out["med"] = median(l, n); out["max"] = maximum(l, n)
}
