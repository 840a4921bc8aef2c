wexo_add_bench(bench_board_tiles SOURCES bench_board_tiles.cpp DEPS wexo_ui)
