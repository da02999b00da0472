# Fails when a door from the event loop into the editor's code is not guarded: Qt does not
# support an exception thrown through its event loop, which would end the program with the
# player's edits. In SOURCE_DIR every signal is connected through Dialogs::connectGuarded, unless
# its slot is one of Qt's own (&QWidget::close); a lambda queued to the event loop
# (QMetaObject::invokeMethod, QTimer::singleShot) runs its body through Dialogs::guarded.
#   cmake -DSOURCE_DIR=src/app -P cmake/check_guarded_doors.cmake
#
# Doors that guard themselves, each with why (a file name and the text of the door's first line):
set(allowed
    # The guard itself.
    "Dialogs.h|connect(sender, signal, receiver, std::move(door))"
    # TMainForm::openFile runs the load through the window's guard.
    "File_Edit_Project1.cpp|singleShot(0, &MainForm, [&MainForm, file] { MainForm.openFile(file)")

file(GLOB_RECURSE sources ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(found "")
foreach(source ${sources})
  get_filename_component(name ${source} NAME)
  file(READ ${source} text)
  # Each call up to its first ";" (a list of them loses it): enough to see where its slot or its lambda's body begins.
  string(REGEX MATCHALL "[^A-Za-z0-9_]connect\\([^;]*" connects "${text}")
  string(REGEX MATCHALL "[^A-Za-z0-9_](invokeMethod|singleShot)\\([^;]*" queued "${text}")
  foreach(call ${connects} ${queued})
    string(SUBSTRING "${call}" 1 -1 call)
    string(REGEX REPLACE "[ \t\r\n]+" " " call "${call}")
    set(known FALSE)
    foreach(entry ${allowed})
      string(FIND "${name}|${call}" "${entry}" at)
      if(at EQUAL 0)
        set(known TRUE)
      endif()
    endforeach()
    if(known)
    elseif(call MATCHES "^connect" AND NOT call MATCHES "&Q[A-Za-z]+::[a-z][A-Za-z]*\\)$")
      list(APPEND found "${name}: a connect that is not connectGuarded: ${call}")
    elseif(NOT call MATCHES "^connect" AND NOT call MATCHES "guarded\\(")
      list(APPEND found "${name}: a queued lambda that runs unguarded: ${call}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" lines)
  message(FATAL_ERROR "Doors from the event loop without the guard:\n${lines}")
endif()
message(STATUS "Every door is guarded (${SOURCE_DIR})")
