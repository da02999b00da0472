# Makes the portable Linux bundle: a folder that runs where it is unpacked, on a desktop Linux that
# has no Qt (SteamOS, Arch, Fedora...), packed as OUTPUT (a .tar.gz).
#
# Run by the `linux-bundle` target:
#   cmake -DNAME=vandrel-<version> -DOUTPUT=<file> -DSTAGE=<folder> -DEDITOR=<file> -DTOOL=<file>
#         -DPLUGINS=<plugin;...> -DSOURCE_DIR=<dir> -DBINARY_DIR=<dir> -DSTRIP=<file>
#         -P linux_bundle.cmake
#
# The folder:
#   vandrel, vandrel-pilot        the programs, each finding its libraries in lib/ ($ORIGIN)
#   lib/                          every library they need that a desktop does not always have
#   plugins/platforms/, plugins/xcbglintegrations/   Qt's X11 platform plugin and its GL parts
#   qt.conf                       makes Qt look for its plugins in plugins/, not in the build
#                                 machine's Qt
#   share/                        the desktop entry, the icons and the bash completion, for
#                                 install.sh, and the manual pages
#   licences/                     the copyright file of each carried library's Debian package
#   install.sh, README, LICENSE

# What the bundle takes from the system: what every desktop Linux has, and what must be the
# system's own because it is bound to the system's kernel, X server or graphics driver. This is
# the split of AppImage's exclusion list. A library matched here is neither carried nor looked
# into: what it needs in turn is the system's business.
set(system_libraries
    # glibc, and the compiler's runtime, which a newer graphics driver loaded into the process
    # needs at least as new as its own
    "^ld-linux" "^libc\\.so" "^libm\\.so" "^libmvec\\.so" "^libdl\\.so" "^libpthread\\.so"
    "^librt\\.so" "^libresolv\\.so" "^libutil\\.so" "^libanl\\.so"
    "^libstdc\\+\\+\\.so" "^libgcc_s\\.so"
    # X11 and xcb: the X client libraries and the xcb protocol libraries (one package, libxcb,
    # on Arch and Fedora); the xcb-util helpers are separate packages there and are carried
    "^libX11\\.so" "^libX11-xcb\\.so" "^libXau\\.so" "^libXdmcp\\.so" "^libSM\\.so" "^libICE\\.so"
    "^libxcb\\.so"
    "^libxcb-(dri2|dri3|glx|present|randr|render|shape|shm|sync|xfixes|xinerama|xinput|xkb)\\.so"
    "^libxkbcommon\\.so"
    # OpenGL and EGL: the graphics driver's
    "^libGL\\.so" "^libGLX\\.so" "^libGLdispatch\\.so" "^libOpenGL\\.so" "^libEGL\\.so"
    "^libgbm\\.so" "^libdrm\\.so"
    # fonts: the system's fonts come with the system's fontconfig configuration
    "^libfontconfig\\.so" "^libfreetype\\.so"
    # GLib (Qt's event loop) and D-Bus (the desktop's session bus)
    "^libglib-2\\.0\\.so" "^libgthread-2\\.0\\.so" "^libgobject-2\\.0\\.so" "^libgio-2\\.0\\.so"
    "^libdbus-1\\.so"
    # zlib, which even a minimal system has
    "^libz\\.so")

foreach(var NAME OUTPUT STAGE EDITOR TOOL PLUGINS SOURCE_DIR BINARY_DIR STRIP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "linux_bundle.cmake: ${var} is not set; run it through the linux-bundle "
                        "target")
  endif()
endforeach()
# Looked for when the bundle is made, so that installing it needs no new configure.
find_program(PATCHELF patchelf)
if(NOT PATCHELF)
  message(FATAL_ERROR "bundle: patchelf is not installed (apt-get install patchelf); it points "
                      "the bundle's programs and libraries at lib/")
endif()

set(top ${STAGE}/${NAME})
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${top}/lib ${top}/licences)

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    list(JOIN ARGV " " command)
    message(FATAL_ERROR "bundle: '${command}' failed (${result}): ${error}")
  endif()
endfunction()

# Sets RUNPATH (not RPATH, which LD_LIBRARY_PATH could not override) to a path below the file's
# own folder: a RUNPATH serves only the file's own dependencies, so each carried library gets
# one too.
function(relocate file runpath)
  run(${PATCHELF} --set-rpath ${runpath} ${file})
endfunction()

file(COPY ${EDITOR} ${TOOL} DESTINATION ${top})
get_filename_component(editor_name ${EDITOR} NAME)
get_filename_component(tool_name ${TOOL} NAME)
set(plugin_files "")
foreach(plugin IN LISTS PLUGINS)
  # Qt finds a plugin by its kind, the name of its folder.
  get_filename_component(kind_dir ${plugin} DIRECTORY)
  get_filename_component(kind ${kind_dir} NAME)
  file(COPY ${plugin} DESTINATION ${top}/plugins/${kind})
  get_filename_component(plugin_name ${plugin} NAME)
  list(APPEND plugin_files ${top}/plugins/${kind}/${plugin_name})
endforeach()

file(GET_RUNTIME_DEPENDENCIES
     EXECUTABLES ${top}/${editor_name} ${top}/${tool_name}
     MODULES ${plugin_files}
     RESOLVED_DEPENDENCIES_VAR carried
     UNRESOLVED_DEPENDENCIES_VAR unresolved
     CONFLICTING_DEPENDENCIES_PREFIX conflicting
     PRE_EXCLUDE_REGEXES ${system_libraries})
if(unresolved)
  message(FATAL_ERROR "bundle: these libraries were not found on the build machine: ${unresolved}")
endif()
if(conflicting_FILENAMES)
  message(FATAL_ERROR "bundle: found more than once, in different places: "
                      "${conflicting_FILENAMES}")
endif()

find_program(DPKG_QUERY dpkg-query)
if(NOT DPKG_QUERY)
  message(FATAL_ERROR "bundle: dpkg-query is missing; the bundle takes its libraries and their "
                      "licences from Debian's packages: make it on Debian 12")
endif()
foreach(library IN LISTS carried)
  # Under the name the programs ask for (the soname link's name), holding the real file.
  get_filename_component(name ${library} NAME)
  file(REAL_PATH ${library} real)
  # Each carried library's licence and authors, as its Debian package states them.
  execute_process(COMMAND ${DPKG_QUERY} -S ${real} OUTPUT_VARIABLE owner RESULT_VARIABLE result
                  ERROR_QUIET)
  if(NOT result EQUAL 0)
    string(REGEX REPLACE "^/usr" "" unmerged ${real})
    execute_process(COMMAND ${DPKG_QUERY} -S ${unmerged} OUTPUT_VARIABLE owner
                    RESULT_VARIABLE result ERROR_QUIET)
  endif()
  string(REGEX REPLACE ":.*" "" package "${owner}")
  if(NOT result EQUAL 0 OR NOT EXISTS /usr/share/doc/${package}/copyright)
    message(FATAL_ERROR "bundle: no Debian package's copyright file found for ${real}")
  endif()
  file(COPY_FILE /usr/share/doc/${package}/copyright ${top}/licences/${package})
  file(COPY_FILE ${real} ${top}/lib/${name})
  file(CHMOD ${top}/lib/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  run(${STRIP} --strip-unneeded ${top}/lib/${name})
  relocate(${top}/lib/${name} "$ORIGIN")
endforeach()
foreach(program ${editor_name} ${tool_name})
  run(${STRIP} --strip-all ${top}/${program})
  relocate(${top}/${program} "$ORIGIN/lib")
endforeach()
foreach(plugin IN LISTS plugin_files)
  run(${STRIP} --strip-unneeded ${plugin})
  relocate(${plugin} "$ORIGIN/../../lib")
endforeach()

file(WRITE ${top}/qt.conf "[Paths]\nPrefix = .\nPlugins = plugins\n")
set(TOP ${top})
include(${CMAKE_CURRENT_LIST_DIR}/bundle_files.cmake)

# Nothing inside may point back at the machine it was made on.
foreach(machine_path ${SOURCE_DIR} ${BINARY_DIR})
  execute_process(COMMAND grep -rlF ${machine_path} ${top} OUTPUT_VARIABLE leaking)
  if(leaking)
    message(FATAL_ERROR "bundle: ${leaking} still name ${machine_path}, a path of this machine")
  endif()
endforeach()

list(TRANSFORM carried REPLACE ".*/" "")
list(JOIN carried " " carried_names)
message(STATUS "bundle: carries ${carried_names}")

# Files only, sorted: the folders come back from their files' paths.
file(GLOB_RECURSE entries RELATIVE ${STAGE} ${top}/*)
list(SORT entries)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cfz ${OUTPUT} --format=gnutar -- ${entries}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bundle: could not write ${OUTPUT}")
endif()

# A download a player on a slow line still takes.
set(limit 40000000)
file(SIZE ${OUTPUT} size)
if(size GREATER limit)
  message(FATAL_ERROR "bundle: ${OUTPUT} is ${size} bytes, more than ${limit}: see what lib/ "
                      "carries above")
endif()
message(STATUS "bundle: ${OUTPUT} (${size} bytes)")
