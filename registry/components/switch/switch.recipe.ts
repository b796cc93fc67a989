/*
 * Generated from the switch's contract (contract.json). Do not edit by hand: change the
 * contract and generate again.
 *
 * The switch has no modifiers, so its recipe is the root class alone. The styling itself
 * lives in the copied stylesheet.
 */
import { cva, type VariantProps } from "class-variance-authority";

export const switchRecipe = cva("tessaril-switch");

export type SwitchVariants = VariantProps<typeof switchRecipe>;
