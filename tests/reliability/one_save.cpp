// SPDX-License-Identifier: GPL-3.0-or-later
// One save of a whole file by the clock's own writer, as another clock would make it: the
// syscalls test runs it beside its own saves, in other PID namespaces, and kills it mid-save.
// Usage: reliability_one_save <path> <text>. Exits 0 when the file was written.
#include "platform/ini/file_replace.h"

#include <QFile>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    return FileReplace::write(QFile::decodeName(argv[1]), QByteArray(argv[2])) ? 0 : 1;
}
