#!/bin/sh
# Runs a command with address-space randomisation turned off when the system allows it.
# ThreadSanitizer needs this on kernels with many random mmap bits.
if setarch "$(uname -m)" -R true 2>/dev/null; then
    exec setarch "$(uname -m)" -R "$@"
fi
exec "$@"
