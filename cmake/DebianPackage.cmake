# Builds the Debian package of the application from the assembled bundle:
#   cmake -DBUNDLE=<Skelby.app> -DSOURCE=<source dir> -DSTAGE=<scratch dir> -DOUTPUT=<file.deb>
#         -DVERSION=<version> -DIDENTIFIER=<bundle identifier> -DARCHITECTURE=<dpkg architecture>
#         -DEXECUTABLES=<the bundle's programs, comma-separated> -P DebianPackage.cmake
# The bundle goes to /usr/lib/skelby (its executables stripped), with a
# launcher in /usr/bin, a desktop entry, the icon, the manual page, the
# changelog and the copyright file.

cmake_minimum_required(VERSION 3.25)

set(maintainer "Tarnwick <support@tarnwick.com>")
string(REPLACE "," ";" executables "${EXECUTABLES}")
# What the program runs or loads beyond the libraries (those it links and
# those it opens are found below): GNUstep's drawing back-end, `gio` and the
# MIME database for handing a package to its installer, `xdg-open` for links.
set(programs gnustep-back0.29-cairo libglib2.0-bin shared-mime-info xdg-utils)

# dpkg-shlibdeps reads the package's files from debian/<package> beside an
# (empty) debian/control.
file(REMOVE_RECURSE ${STAGE})
set(root ${STAGE}/debian/skelby)
set(lib ${root}/usr/lib/skelby)
set(share ${root}/usr/share)
set(doc ${share}/doc/skelby)
file(MAKE_DIRECTORY ${root}/DEBIAN ${lib} ${root}/usr/bin ${share}/applications ${share}/icons/hicolor/256x256/apps
     ${share}/man/man1 ${doc})
file(TOUCH ${STAGE}/debian/control)

# The executables are written stripped straight from the bundle: a whole copy
# first would take their size again in debug information. Stripped as Debian
# strips them (no symbol table either): a crash report then names each frame
# by its offset in the executable, which the build's own copy resolves.
set(exclude)
foreach(executable ${executables})
  list(APPEND exclude REGEX "/Skelby\\.app/${executable}$" EXCLUDE)
endforeach()
file(COPY ${BUNDLE} DESTINATION ${lib} ${exclude})
foreach(executable ${executables})
  execute_process(COMMAND objcopy --strip-all --remove-section=.comment --remove-section=.note
                          ${BUNDLE}/${executable} ${lib}/Skelby.app/${executable}
                  RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "objcopy could not strip ${BUNDLE}/${executable}")
  endif()
endforeach()
file(CREATE_LINK ../lib/skelby/Skelby.app/Skelby ${root}/usr/bin/skelby SYMBOLIC)
set(SKELBY_BUNDLE_IDENTIFIER ${IDENTIFIER})
configure_file(${SOURCE}/bundle/Packaging/skelby.desktop.in ${share}/applications/${IDENTIFIER}.desktop @ONLY)
file(COPY_FILE ${SOURCE}/bundle/Packaging/skelby.png ${share}/icons/hicolor/256x256/apps/${IDENTIFIER}.png)

# The documents, dated by the build (SOURCE_DATE_EPOCH when set).
string(TIMESTAMP DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP YEAR "%Y" UTC)
set(MAINTAINER ${maintainer})
configure_file(${SOURCE}/bundle/Packaging/copyright.in ${doc}/copyright @ONLY)
configure_file(${SOURCE}/bundle/Packaging/changelog.in ${doc}/changelog @ONLY)
configure_file(${SOURCE}/bundle/Packaging/skelby.1 ${share}/man/man1/skelby.1 @ONLY)
foreach(document ${doc}/changelog ${share}/man/man1/skelby.1)
  # Without a name or time in the header, as Debian wants them.
  execute_process(COMMAND gzip -9nf ${document} RESULT_VARIABLE compressed)
  if(NOT compressed EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${document}")
  endif()
endforeach()

# Depends: the libraries the executables link, with the versions their
# symbols need, as dpkg-shlibdeps reads them...
set(linked)
foreach(executable ${executables})
  list(APPEND linked -e${lib}/Skelby.app/${executable})
endforeach()
execute_process(COMMAND dpkg-shlibdeps -O ${linked} WORKING_DIRECTORY ${STAGE}
                OUTPUT_VARIABLE substitution RESULT_VARIABLE computed OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT computed EQUAL 0 OR NOT substitution MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of ${executables}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" depends "${substitution}")
set(listed)
string(REPLACE ", " ";" items "${depends}")
foreach(item ${items})
  string(REGEX REPLACE " .*" "" item "${item}")
  list(APPEND listed ${item})
endforeach()
# ...and the packages of the libraries the program opens on first use (the
# loaders in kit/CryptoLibrary.cpp, kit/DebugInfoLibrary.cpp,
# corvane/CurlLibrary.cpp, macos/GioLibrary.cpp), each the package of this
# architecture's file.
execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH OUTPUT_VARIABLE multiarch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(extra ${programs})
foreach(name libcrypto.so.3 libcurl.so.4 libdw.so.1 libdconf.so.1 libgio-2.0.so.0)
  execute_process(COMMAND dpkg-query --search "*/${multiarch}/${name}" OUTPUT_VARIABLE owner
                  RESULT_VARIABLE found ERROR_QUIET)
  # "libcurl4:amd64: /usr/lib/x86_64-linux-gnu/libcurl.so.4"
  if(NOT found EQUAL 0 OR NOT owner MATCHES "^([a-z0-9][a-z0-9.+-]+)(:[a-z0-9-]+)?: ")
    message(FATAL_ERROR "no installed package holds ${name}, which the program opens")
  endif()
  list(APPEND extra ${CMAKE_MATCH_1})
endforeach()
list(REMOVE_DUPLICATES extra)
foreach(package ${extra})
  if(NOT package IN_LIST listed)
    string(APPEND depends ", ${package}")
  endif()
endforeach()

file(GLOB_RECURSE staged LIST_DIRECTORIES false ${root}/usr/*)
set(size 0)
set(sums)
foreach(item ${staged})
  if(IS_SYMLINK ${item})
    continue()
  endif()
  file(SIZE ${item} bytes)
  math(EXPR size "${size} + ${bytes}")
  file(MD5 ${item} sum)
  file(RELATIVE_PATH path ${root} ${item})
  string(APPEND sums "${sum}  ${path}\n")
endforeach()
math(EXPR kilobytes "(${size} + 1023) / 1024")
file(WRITE ${root}/DEBIAN/md5sums "${sums}")
file(WRITE ${root}/DEBIAN/control
  "Package: skelby\n"
  "Version: ${VERSION}\n"
  "Architecture: ${ARCHITECTURE}\n"
  "Maintainer: ${maintainer}\n"
  "Installed-Size: ${kilobytes}\n"
  "Depends: ${depends}\n"
  "Section: utils\n"
  "Priority: optional\n"
  "Description: Notch for displays that have none\n"
  " Skelby draws a camera housing at the top of a display, as a notched laptop\n"
  " display shows it.\n")

get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -z1 --build ${root} ${OUTPUT}
                RESULT_VARIABLE built OUTPUT_QUIET)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "dpkg-deb could not build ${OUTPUT}")
endif()
# The package holds it all; the stage would only take the room twice.
file(REMOVE_RECURSE ${STAGE})
