#!/bin/sh
# Runs one console generator in a directory, answering its questions as a user would type them:
#   run-generator.sh PROGRAM DIRECTORY ANSWER...
# (one answer a line). The dialogue itself is of no interest in a build log.
set -e
program=$1
directory=$2
shift 2
mkdir -p "$directory"
cd "$directory"
printf '%s\n' "$@" | "$program" > /dev/null
