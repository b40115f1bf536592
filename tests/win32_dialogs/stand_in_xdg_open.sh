#!/bin/sh
# Stands in for the desktop's opener, first on the PATH of the link tests: wine's shell hands it
# the address. Writes each argument as one line to the record the tests read (the path is filled
# in by CMake: wine does not pass a variable set by the test on to the programs of the desktop).
printf '%s\n' "$@" >> "@OPENED_RECORD@"
