# letters TEXT: how many letters a reader counts in it, in a UTF-8 locale. An accent written apart from its letter, as
# some keyboards and file systems write it, is no letter of its own: the marks that combine with the letter before
# them (U+0300 to U+036F) are not counted.
letters() {
    local composed
    composed=$(printf '%s' "$1" | LC_ALL=C sed 's/\xcc[\x80-\xbf]//g; s/\xcd[\x80-\xaf]//g')
    printf '%s' "${#composed}"
}
