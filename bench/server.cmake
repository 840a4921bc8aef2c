wexo_add_bench(bench_server SOURCES bench_server.cpp DEPS Qt6::Network)
target_compile_definitions(bench_server PRIVATE WEXO_SERVER_PROGRAM="$<TARGET_FILE:wexo-server>")
add_dependencies(bench_server wexo-server)
