#!/bin/sh
# Runs the program with its address space limited to 1 GB, so that large tables cannot be had.
ulimit -v 1048576 || exit 125
exec "$@"
