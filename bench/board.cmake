wexo_add_bench(bench_node_scores SOURCES bench_node_scores.cpp DEPS wexo_server Qt6::Network)
