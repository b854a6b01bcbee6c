# finorda_sottosistema(): the logic at the folder's root goes into finorda_core,
# the screens in its schermi/ folder into finorda_ui.
function(finorda_sottosistema)
  file(GLOB logica CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(logica)
    target_sources(finorda_core PRIVATE ${logica})
  endif()
  file(GLOB schermi CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/schermi/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/schermi/*.h)
  if(schermi)
    target_sources(finorda_ui PRIVATE ${schermi})
  endif()
endfunction()
