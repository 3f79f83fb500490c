#!/bin/sh
# Stands in for the system opener: records how many arguments it got and the
# first one, so a test can tell that no shell split or expanded the address.
printf '%s\n%s\n' "$#" "$1" > "$BROWSER_LOG.part"
mv "$BROWSER_LOG.part" "$BROWSER_LOG"
