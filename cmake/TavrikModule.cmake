# tavrik_add_module(<name> [SOURCES ...] [QML_FILES ...] [SINGLETONS ...] [LIBS ...])
#
# Builds the static QML module `tavrik.<name>` (target tavrik_<name>, plugin
# tavrik_<name>plugin) with its files under qrc:/tavrik/<name>/.
function(tavrik_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;QML_FILES;SINGLETONS;RESOURCES;LIBS" ${ARGN})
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
endfunction()
