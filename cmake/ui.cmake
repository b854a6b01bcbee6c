# Screens: QtWidgets on top of the logic layer.
add_library(finorda_ui STATIC
  src/ui/servizi.cpp
  src/ui/convenzioni.cpp
  src/ui/tmisc.cpp
  src/ui/testiguida.cpp
  src/ui/frmguida.cpp
  src/app/schermi.cpp
  src/app/applicazione.cpp
  src/app/frmavvio.cpp
  src/access/frmpassword.cpp
  src/access/frmcambiapassword.cpp
  src/register/frmmenumovimenti.cpp
  src/register/frmmovimenti.cpp
  src/register/frmcalendario.cpp
  src/balance/frmmenubilancio.cpp
  src/checks/frmcontrolli.cpp
  src/checks/frmcodfisc.h
  src/checks/frmpartitaiva.h
  src/ui/frminfo.h
  src/ui/frmsplash.h
)
target_link_libraries(finorda_ui PUBLIC finorda_core Qt6::Widgets Qt6::Svg Qt6::PrintSupport)
target_compile_definitions(finorda_ui PRIVATE FINORDA_VERSIONE="${PROJECT_VERSION}")
target_compile_options(finorda_ui PRIVATE -Wall -Wextra)
file(GLOB FINORDA_IMMAGINI RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/resources/img/*.svg)
qt_add_resources(finorda_ui "finorda_risorse"
  PREFIX "/"
  BASE resources
  FILES ${FINORDA_IMMAGINI} resources/help/generale.txt resources/help/registro.txt
)

add_executable(finorda src/app/main.cpp)
target_link_libraries(finorda PRIVATE finorda_ui)

# The user guide, laid out from its source into a PDF by a small tool of ours.
add_executable(finorda-guida tools/guida/main.cpp)
target_link_libraries(finorda-guida PRIVATE Qt6::Gui)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/Guida.pdf
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:finorda-guida>
          ${CMAKE_SOURCE_DIR}/resources/guida/guida.html ${CMAKE_BINARY_DIR}/Guida.pdf
  DEPENDS finorda-guida ${CMAKE_SOURCE_DIR}/resources/guida/guida.html
  COMMENT "Guida.pdf"
  VERBATIM)
add_custom_target(guida ALL DEPENDS ${CMAKE_BINARY_DIR}/Guida.pdf)
