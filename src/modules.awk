# Reads the registry ../MODULES (its head says what a record holds) for the
# package's Makefile and the cross run:
#   awk -f modules.awk MODULES                   the module names, one a line
#   awk -v module=NAME -f modules.awk MODULES    NAME's folder, then every file
#                                                it is built from (its lists'
#                                                too), relative to the registry
#   awk -v title=TITLE -f modules.awk MODULES    the package's INDEX
#   awk -v template=Contents.m.in -v help=INST -v version=V -v day=D \
#       -f modules.awk MODULES                   Contents.m: the template with
#                                                its version, date, the list of
#                                                the functions (each with the
#                                                first line of its help in
#                                                INST) and a check of each
{
    sub(/#.*/, "")
    sub(/\r$/, "")
}
/^[ \t]/ {
    record = record " " $0
    next
}
{
    take(record)
    record = $0
}
END {
    take(record)
    if (module != "")
        print moduleFolder[module] expand(moduleItems[module], moduleFolder[module])
    else if (title != "")
        printIndex()
    else if (template != "")
        printContents()
    else
        for (i = 1; i <= count; ++i)
            print names[i]
}

function take(text,    w, n, i, items) {
    gsub(/^[ \t]+|[ \t]+$/, "", text)
    n = split(text, w, /[ \t]+/)
    if (n == 0)
        return
    if (w[1] == "family") {
        family = w[2]
        heading[family] = text
        sub(/^family[ \t]+[^ \t]+[ \t]+/, "", heading[family])
        families[++familyCount] = family
        return
    }
    items = ""
    for (i = (w[1] == "module" ? 4 : 3); i <= n; ++i)
        items = items " " w[i]
    if (w[1] == "module") {
        names[++count] = w[2]
        moduleFolder[w[2]] = family
        moduleItems[w[2]] = items
    } else {
        listFolder[w[2]] = family
        listItems[w[2]] = items
    }
}

# Each file once, in the order first named.
function expand(items, folder,    w, n, i, out, path) {
    n = split(items, w, " ")
    out = ""
    for (i = 1; i <= n; ++i) {
        if (w[i] ~ /^@/) {
            out = out expand(listItems[substr(w[i], 2)], listFolder[substr(w[i], 2)])
        } else {
            path = folder "/" w[i]
            if (!(path in seen)) {
                seen[path] = 1
                out = out " " path
            }
        }
    }
    return out
}

function printIndex(    f, i) {
    print "tessaly >> " title
    for (f = 1; f <= familyCount; ++f) {
        print heading[families[f]]
        for (i = 1; i <= count; ++i)
            if (moduleFolder[names[i]] == families[f])
                print " " names[i]
    }
}

# The template's lines, @TESSALY_FUNCTIONS@ made "%   NAME - the first line
# of its help", the names padded to one column, and @TESSALY_FUNCTION_CHECKS@
# a check that each is on the path as a module.
function printContents(    line, i) {
    while ((getline line < template) > 0) {
        gsub(/@TESSALY_VERSION@/, version, line)
        gsub(/@TESSALY_DAY@/, day, line)
        if (line == "@TESSALY_FUNCTIONS@")
            printFunctions()
        else if (line == "@TESSALY_FUNCTION_CHECKS@")
            for (i = 1; i <= count; ++i)
                printf "%%! assert (exist (\"%s\"), 3);\n", names[i]
        else
            print line
    }
}

function printFunctions(    i, width, line, file, summary) {
    width = length("tessaly_selftest")
    for (i = 1; i <= count; ++i)
        if (length(names[i]) > width)
            width = length(names[i])
    for (i = 1; i <= count; ++i) {
        file = help "/" names[i] ".m"
        summary = ""
        while (summary == "" && (getline line < file) > 0)
            if (line ~ /^%[A-Z_]+  /) {
                summary = line
                sub(/^%[A-Z_]+  /, "", summary)
            }
        close(file)
        printf "%%   %-" width "s - %s\n", names[i], summary
    }
}
