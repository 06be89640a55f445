# Installation, laid out the way Debian's chess engines are: the programs in
# the games directory, a man page in section 6, and a plugin file through which
# xboard adds the engine to its engine list by itself.
#
#   PREFIX/games/PROGRAM                             the program
#   PREFIX/share/man/man6/PROGRAM.6                  its man page
#   PREFIX/share/games/plugins/PROTOCOL/PROGRAM.eng  xboard's plugin file
#
# PROTOCOL is the plugin folder xboard reads: "xboard" for engines that speak
# the xboard protocol, "uci" for UCI engines (xboard runs those through its
# adapter). The plugin file names the program by its full installed path, so
# xboard finds it even where the games directory is not on the PATH (root's
# default PATH lacks /usr/games). That path is written at install time, so
# `cmake --install --prefix DIR` gets it right as well as a prefix chosen at
# configure time.
#
# Included at the end of CMakeLists.txt, so that every program is defined.

set(ORVAST_INSTALL_GAMESDIR "games" CACHE STRING
  "Where the programs go, relative to the install prefix")
set(ORVAST_INSTALL_MAN6DIR "share/man/man6")
set(ORVAST_INSTALL_PLUGINDIR "share/games/plugins")

# `cmake --build TREE --target programs` builds what `cmake --install` lays out.
add_custom_target(programs)

# orvast_install_program(PROGRAM PROTOCOL MANPAGE): installs PROGRAM if this
# tree builds it, with MANPAGE (under man/) installed as PROGRAM.6.
function(orvast_install_program program protocol manpage)
  if(NOT TARGET ${program})
    return()
  endif()
  add_dependencies(programs ${program})
  install(TARGETS ${program} RUNTIME DESTINATION ${ORVAST_INSTALL_GAMESDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/man/${manpage}
    DESTINATION ${ORVAST_INSTALL_MAN6DIR} RENAME ${program}.6)
  # xboard's plugin file: cmake/plugin.eng.in with the installed path filled in.
  set(plugin ${CMAKE_BINARY_DIR}/plugins/${protocol}/${program}.eng)
  install(CODE "
    set(bindir \"${ORVAST_INSTALL_GAMESDIR}\")
    if(NOT IS_ABSOLUTE \"\${bindir}\")
      set(bindir \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\")
    endif()
    file(READ \"${CMAKE_SOURCE_DIR}/cmake/plugin.eng.in\" text)
    string(REPLACE @ORVAST_PLUGIN_COMMAND@ \"\${bindir}/${program}\" text \"\${text}\")
    file(WRITE \"${plugin}\" \"\${text}\")")
  install(FILES ${plugin} DESTINATION ${ORVAST_INSTALL_PLUGINDIR}/${protocol})
endfunction()

# One line per program; a program this tree does not build is skipped.
orvast_install_program(orvast xboard orvast.6)
orvast_install_program(orvast32 xboard orvast.6)
orvast_install_program(orvast-uci uci orvast-uci.6)
orvast_install_program(orvast32-uci uci orvast-uci.6)
