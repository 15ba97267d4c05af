// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main of a test that runs in the real en_US.UTF-8 locale, a 12-hour clock.

#include <QApplication>
#include <QTest>
#include <clocale>
#include <cstdio>

template <typename Test>
int runInEnUsLocale(int argc, char *argv[])
{
    // The program reads its formats from the locale of its environment.
    qputenv("LC_ALL", "en_US.UTF-8");
    if (!std::setlocale(LC_ALL, "en_US.UTF-8")) {
        std::fprintf(stderr, "the en_US.UTF-8 locale is missing: run scripts/ensure-locale.sh en_US.UTF-8\n");
        return 1;
    }
    QApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
