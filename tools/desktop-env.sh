# Sourced by the scripts that start test programs: kx_desktop_env exports the settings of the
# desktop of the pool (tools/desktops) that KX_DESKTOP names, or else the one CTest handed the
# test (CTEST_RESOURCE_GROUP_0_DESKTOPS, "id:3,slots:1"): KX_WINEPREFIX (null display driver),
# KX_WINEPREFIX_SCREEN (X11 driver) and KX_DISPLAY (its Xvfb). Without either it changes nothing.
kx_desktop_env() {
  local id=${KX_DESKTOP:-} root dir
  if [ -z "$id" ] && [ -n "${CTEST_RESOURCE_GROUP_0_DESKTOPS:-}" ]; then
    id=${CTEST_RESOURCE_GROUP_0_DESKTOPS#id:}
    id=${id%%,*}
  fi
  [ -n "$id" ] || return 0
  root=${KX_DESKTOPS_DIR:-${KX_BUILD_DIR:?KX_DESKTOPS_DIR or KX_BUILD_DIR names the pool}/desktops}
  dir=$root/$id
  if [ ! -f "$dir/display" ]; then
    echo "no desktop $id in $root: the pool is not started (tools/desktops start $root N)" >&2
    return 1
  fi
  export KX_DESKTOP=$id KX_DESKTOPS_DIR=$root
  export KX_WINEPREFIX=$dir/wine KX_WINEPREFIX_SCREEN=$dir/wine-x11
  KX_DISPLAY=$(cat "$dir/display")
  export KX_DISPLAY
}
