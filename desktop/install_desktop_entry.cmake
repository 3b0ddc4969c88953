# Runs while installing: writes the desktop entry with the command of the
# prefix being installed to, and puts it in place. Given by the install
# rules: MARROWDALE_APP_ID, MARROWDALE_ENTRY_TEMPLATE, MARROWDALE_ENTRY_FOLDER
# (where it is written first) and the bin and data folders under the prefix.
# file(INSTALL) puts it under $DESTDIR itself when one is given.
set(_command "${CMAKE_INSTALL_PREFIX}/${MARROWDALE_BINDIR}/marrowdale")
# A quoted Exec argument: its \ " ` and $ escaped by a backslash...
string(REPLACE "\\" "\\\\" _command "${_command}")
string(REPLACE "\"" "\\\"" _command "${_command}")
string(REPLACE "`" "\\`" _command "${_command}")
string(REPLACE "$" "\\$" _command "${_command}")
# ... then the entry's own escapes of every backslash and %.
string(REPLACE "\\" "\\\\" _command "${_command}")
string(REPLACE "%" "%%" _command "${_command}")
set(MARROWDALE_EXEC "\"${_command}\"")
set(_entry "${MARROWDALE_ENTRY_FOLDER}/${MARROWDALE_APP_ID}.desktop")
configure_file("${MARROWDALE_ENTRY_TEMPLATE}" "${_entry}" @ONLY)
file(INSTALL "${_entry}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${MARROWDALE_DATADIR}/applications")
