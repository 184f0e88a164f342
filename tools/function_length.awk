# awk -v limit=N -f tools/function_length.awk FILE...: names each function of more than N lines, for ./dev lint.
# A function is one defined at the left margin or as a member in its class, from its signature to its closing brace;
# braces are counted outside strings, characters and comments.
function braces(line,    text, opened, closed) {
    text = line
    gsub(/\/\/.*$/, "", text)
    gsub(/"([^"\\]|\\.)*"/, "", text)
    gsub(/'([^'\\]|\\.)*'/, "", text)
    opened = gsub(/\{/, "{", text)
    closed = gsub(/\}/, "}", text)
    return opened - closed
}
FNR == 1 { depth = 0; start = 0; signature = 0 }
start == 0 && signature == 0 && /^(    )?[A-Za-z_~][^;=]*\(/ &&
        !/^ *(namespace|struct|class|enum|union|extern|using|template|static_assert|if|for|while|switch|else|do|return)([^A-Za-z0-9_]|$)/ {
    signature = FNR
}
start == 0 && signature > 0 {
    if ($0 ~ /;$/ && $0 !~ /\{/) { signature = 0; next }
    if ($0 ~ /\{$/) { start = signature; signature = 0; depth = braces($0); next }
    if (FNR - signature > 8) signature = 0
    next
}
start > 0 {
    depth += braces($0)
    if (depth <= 0) {
        if (FNR - start - 1 > limit)
            printf "%s:%d: a function of %d lines, more than %d\n", FILENAME, start, FNR - start - 1, limit
        start = 0
    }
}
