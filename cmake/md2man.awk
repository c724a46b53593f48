# Turns the user's guide (docs/USAGE.md) into the manual page vg-cli.1 at build time, so that the
# page can never say something else than the guide. It knows the little Markdown the guide uses:
# "##" and "###" headings, paragraphs, "- " lists, tables ("\|" for a bar in a cell), four-space
# code blocks, `code`, **bold**, [links](target) and HTML comments (left out). POSIX awk (mawk
# included).
#
#   awk -v version=0.4.0 -f md2man.awk docs/USAGE.md > vg-cli.1

# Text for roff: backslashes escaped, the few non-ASCII characters of the guide as roff's own
# names, inline Markdown as fonts.
function inline(s,    out, pre, inner, rest, text, target, i) {
  gsub(/\\/, "\\e", s)
  gsub(/×/, "\\(mu", s)
  gsub(/…/, "...", s)
  gsub(/—/, "\\(em", s)
  gsub(/’/, "'", s)
  out = ""
  while (match(s, /`[^`]*`/)) {
    pre = substr(s, 1, RSTART - 1)
    inner = substr(s, RSTART + 1, RLENGTH - 2)
    s = substr(s, RSTART + RLENGTH)
    gsub(/-/, "\\-", inner)
    out = out emphasis(pre) "\\fB" inner "\\fR"
  }
  return out emphasis(s)
}

# Bold and links in text outside code spans.
function emphasis(s,    out, text, target, cut) {
  while (match(s, /\*\*[^*]+\*\*/)) {
    s = substr(s, 1, RSTART - 1) "\\fB" substr(s, RSTART + 2, RLENGTH - 4) "\\fR" substr(s, RSTART + RLENGTH)
  }
  out = ""
  while (match(s, /\[[^]]*\]\([^)]*\)/)) {
    text = substr(s, RSTART + 1, RLENGTH - 2)
    cut = index(text, "](")
    target = substr(text, cut + 2)
    text = substr(text, 1, cut - 1)
    out = out substr(s, 1, RSTART - 1) text
    if (target ~ /^https?:/) out = out " <" target ">"
    s = substr(s, RSTART + RLENGTH)
  }
  return out s
}

# A line of output text: roff reads a leading dot or apostrophe as a request.
function emit(s) {
  if (s ~ /^[.']/) s = "\\&" s
  print s
}

function flush_table(    r, c, n, line) {
  for (r = 3; r <= rows; r++) {
    n = split(row[r], cell, SUBSEP)
    print ".TP"
    emit(inline(cell[1]))
    for (c = 2; c <= n; c++) {
      if (c > 2) print ".br"
      line = inline(cell[c])
      if (n > 2 && header[c] != "" && cell[c] != "") line = "\\fI" inline(header[c]) ":\\fR " line
      if (cell[c] != "") emit(line)
    }
  }
  rows = 0
}

# The cells of a table row; a "|" inside a code span belongs to the cell.
function cells(s,    i, ch, code, cur, out, n) {
  sub(/^ *\|/, "", s)
  sub(/\| *$/, "", s)
  code = 0; cur = ""; out = ""; n = 0
  for (i = 1; i <= length(s); i++) {
    ch = substr(s, i, 1)
    if (ch == "`") code = !code
    if (ch == "\\" && substr(s, i + 1, 1) == "|") {
      cur = cur "|"
      i++
    } else if (ch == "|" && !code) {
      out = out (n++ ? SUBSEP : "") trim(cur)
      cur = ""
    } else {
      cur = cur ch
    }
  }
  return out (n ? SUBSEP : "") trim(cur)
}

function trim(s) {
  sub(/^ +/, "", s)
  sub(/ +$/, "", s)
  return s
}

# A paragraph or list item is gathered whole first, so that a code span or bold text may run
# across the guide's line breaks.
function flush_para() {
  if (para == "") return
  print (paratype == "li" ? ".IP \\(bu 2" : ".PP")
  emit(inline(para))
  para = ""
}

function end_block() {
  if (rows) flush_table()
  flush_para()
  if (incode) print ".fi\n.RE"
  incode = 0
}

BEGIN {
  print ".TH VG\\-CLI 1 \"\" \"vg-cli " version "\" \"User Commands\""
  print ".SH NAME"
  print "vg-cli \\- Velora gateway commands (vg) for the kavexcloud command line"
  print ".SH SYNOPSIS"
  print ".B kavexcloud vg"
  print ".I COMMAND"
  print "[\\fIARGUMENTS\\fR] [\\fIOPTIONS\\fR]"
  print ".br"
  print ".B vg-cli SendMetadata"
  print ".SH DESCRIPTION"
  rows = 0; incode = 0; para = ""; blank = 1
}

NR == 1 && /^# / { next }

# Markers for the tests that run the guide's examples.
/^<!--.*-->$/ { next }

/^## / {
  end_block()
  title = substr($0, 4)
  gsub(/`/, "", title)
  print ".SH " toupper(title)
  blank = 1
  next
}

/^### / {
  end_block()
  title = substr($0, 5)
  gsub(/`/, "", title)
  print ".SS " title
  blank = 1
  next
}

/^ *$/ {
  if (incode) { pending_blank++; next }
  end_block()
  blank = 1
  next
}

incode || (blank && /^    /) {
  if (!incode) { print ".PP\n.RS 4\n.nf"; incode = 1; pending_blank = 0 }
  if (/^    /) {
    while (pending_blank > 0) { print ""; pending_blank-- }
    line = substr($0, 5)
    gsub(/\\/, "\\e", line)
    gsub(/-/, "\\-", line)
    gsub(/…/, "...", line)
    emit(line)
    next
  }
  print ".fi\n.RE"
  incode = 0
  pending_blank = 0
}

/^ *\|/ {
  if (!rows) {
    flush_para()
    split(cells($0), header, SUBSEP)
  }
  row[++rows] = cells($0)
  blank = 0
  next
}

/^- / {
  if (rows) flush_table()
  flush_para()
  para = substr($0, 3)
  paratype = "li"
  blank = 0
  next
}

{
  if (rows) flush_table()
  line = $0
  sub(/^ +/, "", line)
  if (para == "") paratype = "p"
  para = para (para == "" ? "" : " ") line
  blank = 0
}

END {
  end_block()
  print ".SH SEE ALSO"
  print "The same guide in Markdown, and a short README, in /usr/share/doc/vg\\-cli."
}
