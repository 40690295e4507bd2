# tavrik_add_module(<name> [SOURCES ...] [QML_FILES ...] [SINGLETONS ...] [RESOURCES ...]
#                   [ICONS ...] [LIBS ...] [PLUGIN_TARGET <target>] [TYPEINFO <file>]
#                   [BACKEND <class>])
#
# Builds the static QML module `tavrik.<name>` (target tavrik_<name>, plugin
# tavrik_<name>plugin unless PLUGIN_TARGET names another; the target property
# QT_QML_MODULE_PLUGIN_TARGET holds it) with its files under qrc:/tavrik/<name>/.
# TYPEINFO names its type information file (default tavrik_<name>.qmltypes).
# ICONS names Bootstrap Icons (Debian's bootstrap-icons package); each one is
# compiled in as qrc:/tavrik/<name>/img/<icon>.svg.
# A module's Python submodule, py<name>.cpp in its folder, is part of the
# target; the embedded module `tavrik` calls its init function for every
# backend module of the list in qt/CMakeLists.txt.
# BACKEND names the class of a backend module's singleton, declared in
# <name>/<name>.h (default: the name capitalised, gui: Gui); the target
# property TAVRIK_BACKEND holds it.
set(LAVORIX_ICON_DIR /usr/share/bootstrap-icons/svg CACHE PATH "Folder of the Bootstrap Icons SVG files")

# tavrik_capitalized(<name> <variable>): <name> with its first letter in upper case.
function(tavrik_capitalized name variable)
  string(SUBSTRING ${name} 0 1 initial)
  string(TOUPPER ${initial} initial)
  string(SUBSTRING ${name} 1 -1 rest)
  set(${variable} ${initial}${rest} PARENT_SCOPE)
endfunction()

function(tavrik_add_module name)
  cmake_parse_arguments(ARG "" "PLUGIN_TARGET;TYPEINFO;BACKEND" "SOURCES;QML_FILES;SINGLETONS;RESOURCES;ICONS;LIBS" ${ARGN})
  set(module_files)
  if(ARG_PLUGIN_TARGET)
    list(APPEND module_files PLUGIN_TARGET ${ARG_PLUGIN_TARGET})
  endif()
  if(ARG_TYPEINFO)
    list(APPEND module_files TYPEINFO ${ARG_TYPEINFO})
  endif()
  if(ARG_SINGLETONS)
    set_source_files_properties(${ARG_SINGLETONS} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endif()
  qt_add_library(tavrik_${name} STATIC)
  qt_add_qml_module(tavrik_${name}
    URI tavrik.${name}
    VERSION 1.0
    RESOURCE_PREFIX /
    IMPORT_PATH ${LAVORIX_QML_IMPORT_PATH}
    ${module_files}
    SOURCES ${ARG_SOURCES}
    QML_FILES ${ARG_SINGLETONS} ${ARG_QML_FILES}
    RESOURCES ${ARG_RESOURCES}
  )
  target_link_libraries(tavrik_${name} PUBLIC tavrik_core Qt6::Qml Qt6::Quick ${ARG_LIBS})
  if(NOT ARG_BACKEND)
    tavrik_capitalized(${name} ARG_BACKEND)
  endif()
  set_target_properties(tavrik_${name} PROPERTIES TAVRIK_BACKEND ${ARG_BACKEND})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/py${name}.cpp)
    target_sources(tavrik_${name} PRIVATE py${name}.cpp)
    target_link_libraries(tavrik_${name} PUBLIC tavrik_py_headers)
  endif()

  if(ARG_ICONS)
    set(icon_files)
    foreach(icon IN LISTS ARG_ICONS)
      set(file ${LAVORIX_ICON_DIR}/${icon}.svg)
      if(NOT EXISTS ${file})
        message(FATAL_ERROR "Icon '${icon}' of tavrik.${name} not found: ${file} (Debian package bootstrap-icons)")
      endif()
      set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS img/${icon}.svg)
      list(APPEND icon_files ${file})
    endforeach()
    qt_add_resources(tavrik_${name} tavrik_${name}_icons PREFIX /tavrik/${name} FILES ${icon_files})
  endif()
endfunction()
