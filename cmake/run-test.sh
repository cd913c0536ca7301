#!/bin/sh
# run-test.sh HOME COMMAND...: runs COMMAND with a fresh private XDG home,
# and private machine-wide config folders (the machine's class registry).
home=$1
shift
rm -rf "$home"
mkdir -p "$home/config" "$home/data" "$home/runtime" "$home/machine-config"
chmod 700 "$home/runtime"
XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime
XDG_CONFIG_DIRS=$home/machine-config
export XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR XDG_CONFIG_DIRS
exec "$@"
