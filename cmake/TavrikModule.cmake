# tavrik_add_module(<name> [SOURCES ...] [QML_FILES ...] [SINGLETONS ...] [RESOURCES ...]
#                   [ICONS ...] [LIBS ...])
#
# Builds the static QML module `tavrik.<name>` (target tavrik_<name>, plugin
# tavrik_<name>plugin) with its files under qrc:/tavrik/<name>/.
# ICONS names Bootstrap Icons (Debian's bootstrap-icons package); each one is
# compiled in as qrc:/tavrik/<name>/img/<icon>.svg.
# A module's Python submodule, py<name>.cpp in its folder, is part of the
# target; the embedded module `tavrik` calls its init function.
set(LAVORIX_ICON_DIR /usr/share/bootstrap-icons/svg CACHE PATH "Folder of the Bootstrap Icons SVG files")

function(tavrik_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;QML_FILES;SINGLETONS;RESOURCES;ICONS;LIBS" ${ARGN})
  if(ARG_SINGLETONS)
    set_source_files_properties(${ARG_SINGLETONS} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endif()
  qt_add_library(tavrik_${name} STATIC)
  qt_add_qml_module(tavrik_${name}
    URI tavrik.${name}
    VERSION 1.0
    RESOURCE_PREFIX /
    IMPORT_PATH ${LAVORIX_QML_IMPORT_PATH}
    SOURCES ${ARG_SOURCES}
    QML_FILES ${ARG_SINGLETONS} ${ARG_QML_FILES}
    RESOURCES ${ARG_RESOURCES}
  )
  target_link_libraries(tavrik_${name} PUBLIC tavrik_core Qt6::Qml Qt6::Quick ${ARG_LIBS})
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
